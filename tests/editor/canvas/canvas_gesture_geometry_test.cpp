/*
 * Checks the canvas arithmetic that needs no editor state: which note or resize zone lies under a
 * point, where a dragged group lands, what a band touches and how fast the view scrolls. Inputs
 * are plain notes, points and row tables, and the results are compared directly. With 6 ticks to a
 * point and 14-point rows counted down from pitch 127, the expected values can be worked out by
 * hand.
 */
#include "editor/canvas/canvas_gesture_geometry.h"

#include "editor/canvas/canvas_rows.h"
#include "editor/editor_fixture.h"
#include "model/ticks.h"

#include <cmath>

namespace orvel {
namespace {

using test::note;

// 80 points per beat at 480 ppq: 1/6 point per tick, a sixteenth is 20 points.
constexpr double kPixelsPerTick = 80.0 / 480.0;

TEST(CanvasGestureGeometryTest, ResizeZoneGrowsWithTheNoteUpToEightPoints)
{
    struct Case
    {
        double width;
        double zone;
    };
    // The zone is 0.3 of the width, with the width taken as at least 4 and the zone as at most 8.
    // So 3 gives 4 × 0.3 = 1.2, 26 gives 7.8 and 100 stops at 8.
    for (const Case c : {Case{3, 1.2}, Case{4, 1.2}, Case{20, 6}, Case{100, 8}, Case{26.0, 7.8}})
        EXPECT_DOUBLE_EQ(resizeZoneWidth(c.width), c.zone) << c.width;

    // A 3-point note's zone is measured from the right edge of its 4-point hit area.
    const QRectF narrow(100, 0, 4, 14);
    // The right edge is 104 and the zone 1.2, so it begins at 102.8, and that point already
    // belongs to it.
    EXPECT_FALSE(isInResizeZone(narrow, 3, 102.7));
    EXPECT_TRUE(isInResizeZone(narrow, 3, 102.8));
    const QRectF wide(0, 0, 100, 14);
    EXPECT_FALSE(isInResizeZone(wide, 100, 91.9));
    EXPECT_TRUE(isInResizeZone(wide, 100, 92));
}

TEST(CanvasGestureGeometryTest, HitTestPrefersTheLastNoteAndGivesShortNotesFourPoints)
{
    // On the canvas the first note covers x 0 to 80, the second 40 to 120, and the one-tick note
    // 160 to 164 after widening.
    const NoteEvent first = note(0, 480, 60);
    const NoteEvent overlapping = note(240, 480, 60);
    const NoteEvent tiny = note(960, 1, 62);
    const NoteList notes{first, overlapping, tiny};
    const PitchRowTable rows = PitchRowTable::uncollapsed(14);
    // 127 - 60 = 67 rows lie above pitch 60; the extra 7 aims at the middle of its row.
    const double row60 = 67 * 14 + 7;
    EXPECT_EQ(canvasNoteAt(notes, rows, kPixelsPerTick, {10, row60})->id, first.id);
    // x 50 lies inside both notes, and the later one in the list wins.
    EXPECT_EQ(canvasNoteAt(notes, rows, kPixelsPerTick, {50, row60})->id, overlapping.id);
    EXPECT_EQ(canvasNoteAt(notes, rows, kPixelsPerTick, {163.5, row60 - 28})->id, tiny.id);
    EXPECT_FALSE(canvasNoteAt(notes, rows, kPixelsPerTick, {164.5, row60 - 28}));
    EXPECT_FALSE(canvasNoteAt(notes, rows, kPixelsPerTick, {10, row60 + 14}));
}

TEST(CanvasGestureGeometryTest, MovedGroupKeepsItsShapeInsideTheSongAndPitchRange)
{
    const NoteEvent a = note(480, 240, 120);
    const NoteEvent b = note(960, 240, 125);
    // Grabbed at the anchor's start and pitch.
    const QList<DraggedNote> group{{a, 0, 0}, {b, 480 - 960, 120 - 125}};
    // Rounds down to a multiple of 120. The second modulo keeps that true below zero: -5 becomes
    // -120, not 0.
    const auto sixteenths = [](int64_t t) { return t - ((t % 120) + 120) % 120; };
    struct Case
    {
        const char *what;
        int64_t tick;
        int64_t pitch;
        int64_t aTick, aPitch, bTick, bPitch;
    };
    // An offset is the grab point minus the note's start and pitch, so b follows a by 480 ticks
    // and 5 semitones. Limits hold for the group as a whole: asked for pitch 127, a would push b
    // to 132, so both rise by only 2, to 122 and 127.
    const Case cases[] = {
        {"unmoved", 480, 120, 480, 120, 960, 125},
        {"snapped down to the grid", 1079, 121, 960, 121, 1440, 126},
        {"the highest note stops at 127", 1200, 127, 1200, 122, 1680, 127},
        {"the earliest note stops at tick 0", 0, 110, 0, 110, 480, 115},
        {"far below stays in range", 480, -40, 480, 0, 960, 5},
    };
    for (const Case &c : cases) {
        const QList<NoteEvent> moved = movedNotes(group, a.id, c.tick, c.pitch, sixteenths, {});
        ASSERT_EQ(moved.size(), 2) << c.what;
        EXPECT_EQ(moved[0].tick, c.aTick) << c.what;
        EXPECT_EQ(moved[0].pitch, c.aPitch) << c.what;
        EXPECT_EQ(moved[1].tick, c.bTick) << c.what;
        EXPECT_EQ(moved[1].pitch, c.bPitch) << c.what;
        EXPECT_EQ(moved[1].id, b.id);
        EXPECT_EQ(moved[1].duration, 240);
    }
    // An anchor no longer grabbed falls back to the first entry.
    const QList<NoteEvent> fallback = movedNotes(group, QUuid::createUuid(), 600, 121, sixteenths, {});
    EXPECT_EQ(fallback[0].tick, 600);
    EXPECT_TRUE(movedNotes({}, a.id, 0, 60, sixteenths, {}).isEmpty());
}

TEST(CanvasGestureGeometryTest, LockedScaleSnapsMovedPitchesUpwardFirst)
{
    ScaleAssist lock;
    lock.mode = ScaleAssistMode::Lock; // C major
    const NoteEvent c = note(0, 480, 60);
    const QList<NoteEvent> moved =
        movedNotes({{c, 0, 0}}, c.id, 0, 61, [](int64_t t) { return t; }, lock);
    EXPECT_EQ(moved[0].pitch, 62); // C♯ lies between C and D: up wins
}

TEST(CanvasGestureGeometryTest, BandSelectsTheNotesItTouchesWhicheverWayItIsDrawn)
{
    const NoteEvent left = note(0, 480, 60);
    const NoteEvent right = note(960, 480, 60);
    const NoteEvent high = note(0, 480, 72);
    const NoteList notes{left, right, high};
    const PitchRowTable rows = PitchRowTable::uncollapsed(14);
    const double row60 = 67 * 14;
    EXPECT_EQ(bandRect({100, 50}, {40, 80}), QRectF(40, 50, 60, 30));
    // The band spans x 70 to 170 and is drawn from the bottom up. It only clips the end of one
    // note, at 80, and the start of the other, at 160, yet takes both.
    EXPECT_EQ(notesInBand(notes, rows, kPixelsPerTick, bandRect({70, row60 + 20}, {170, row60 + 5})),
              (QSet<QUuid>{left.id, right.id}));
    // x 81 to 150 falls in the gap between the two notes.
    EXPECT_EQ(notesInBand(notes, rows, kPixelsPerTick, bandRect({81, row60 + 5}, {150, row60 + 10})), QSet<QUuid>{});
    // An empty rectangle selects nothing, even though it lies inside a note.
    EXPECT_EQ(notesInBand(notes, rows, kPixelsPerTick, QRectF(10, row60 + 5, 0, 0)), QSet<QUuid>{});
}

TEST(CanvasGestureGeometryTest, PencilNoteIsHeldToTheSongsRanges)
{
    const NoteEvent n = pencilNote(-5, 0, 200);
    EXPECT_EQ(n.tick, 0);
    EXPECT_EQ(n.duration, 1);
    EXPECT_EQ(n.pitch, 127);
    EXPECT_EQ(n.velocity, 100);
    EXPECT_TRUE(n.lyric.isEmpty());
    EXPECT_FALSE(n.slurToNext || n.hasBreathAfter || n.sourcePhonemes);
    EXPECT_EQ(pencilNote(tickCeiling + 9, tickCeiling + 9, 60).tick, tickCeiling);
    EXPECT_NE(pencilNote(0, 1, 60).id, pencilNote(0, 1, 60).id);
}

TEST(CanvasGestureGeometryTest, AutoScrollSpeedRisesFromTwoToThirtyFourPointsPerTick)
{
    struct Case
    {
        double coordinate;
        double speed;
    };
    // A 400-point extent: the bands are 0...24 and 376...400.
    const Case cases[] = {
        {200, 0}, {24, 0}, {376, 0},
        {23.999, -2.0}, {376.001, 2.0},
        {-136, -34}, {536, 34}, {1000, 34},
        {456, 2 + 32 * 0.25},
    };
    // Speed is 2 + 32 × (d / 160)², with d the distance past the band's inner edge, capped at 160.
    // At 456, d is 80 and the speed 10; at 536 it reaches 34. The edge itself still gives 0, and
    // the sign gives the direction.
    for (const Case &c : cases)
        EXPECT_NEAR(autoScrollSpeed(c.coordinate, 0, 400), c.speed, 1e-3) << c.coordinate;
    // Each axis is worked out by itself: 500 is 124 past 376 horizontally, while 10 lies in the
    // top band and scrolls up.
    EXPECT_NEAR(autoScrollSpeeds({500, 10}, {400, 300}).x(), 2 + 32 * std::pow(124.0 / 160, 2), 1e-9);
    EXPECT_LT(autoScrollSpeeds({500, 10}, {400, 300}).y(), 0);
}

TEST(CanvasGestureGeometryTest, BrushPitchHasTheRowCentreAsItsWholePitch)
{
    // The pitch is 127.5 - y / 14, so a row's edge falls half way between two pitches.
    EXPECT_DOUBLE_EQ(brushPitchAt(7, 14), 127);
    EXPECT_DOUBLE_EQ(brushPitchAt(21, 14), 126);
    EXPECT_DOUBLE_EQ(brushPitchAt(14, 14), 126.5);
}

} // namespace
} // namespace orvel
