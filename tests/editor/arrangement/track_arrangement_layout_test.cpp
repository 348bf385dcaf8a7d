// The arrangement's geometry: the lane's rows, grid, connectors and bodies,
// the ruler's labels and loop band, the scroll bar's knob and presses, the
// wheel rule, and a track card's rename and menu.
#include "base/checked_arithmetic.h"
#include "editor/arrangement/arrange_ruler_layout.h"
#include "editor/arrangement/arrange_scroll_bar_geometry.h"
#include "editor/arrangement/arrange_wheel.h"
#include "editor/arrangement/track_card_actions.h"
#include "editor/arrangement/track_lane_layout.h"
#include "editor/arrangement/track_lane_notes.h"
#include "model/note_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

NoteEvent n(int64_t tick, int64_t duration, int64_t pitch = 60)
{
    return NoteEvent(tick, duration, pitch);
}

// Turns points per beat into points per tick. perBeat(32) is 32 / 480, so tick 480 lies at x = 32,
// and a scroll moves everything left by that many points.
ArrangeXMapping perBeat(double points, int64_t ppq = 480, double scroll = 0)
{
    return {points / static_cast<double>(ppq), scroll};
}

// An empty signature list lays out as 4/4: at 32 points per beat the tests expect bars of 128
// points.
TrackLaneLayout lane(double width, double height, ArrangeXMapping mapping, int64_t ppq = 480,
                     QList<TimeSignatureEvent> signatures = {})
{
    return TrackLaneLayout({QRectF(0, 0, width, height), mapping, signatures, ppq});
}

TEST(TrackLaneLayoutTest, PitchRowsWidenToThirteenAndKeepThreePoints)
{
    const TrackLaneLayout layout = lane(600, 84, perBeat(32));
    // One pitch 60: rows 54...66, the note on the middle one.
    const TrackLaneLayout::Rows single = layout.rows(60, 60);
    EXPECT_EQ(single.lowest, 54);
    EXPECT_EQ(single.highest, 66);
    // The 16 points taken off the height are 8 above and 8 below the rows. Pitch 60 is the seventh
    // of 13 rows, so its centre is 8 + 6.5 * 68 / 13 = 42.
    EXPECT_DOUBLE_EQ(single.rowHeight, (84.0 - 16.0) / 13.0);
    EXPECT_DOUBLE_EQ(single.y(60), 42.0);
    // Twelve semitones or more: exactly the notes' range.
    const TrackLaneLayout::Rows wide = layout.rows(40, 52);
    EXPECT_EQ(wide.lowest, 40);
    EXPECT_EQ(wide.highest, 52);
    // A low lane keeps 3-point rows; the highest pitch sits on top.
    const TrackLaneLayout::Rows low = lane(600, 40, perBeat(32)).rows(30, 90);
    // 61 rows in 40 - 16 = 24 points would be about 0.39 points each, so the minimum applies and
    // the rows run past the lane's bottom. y() gives a row's centre, hence the 1.5.
    EXPECT_DOUBLE_EQ(low.rowHeight, 3.0);
    EXPECT_DOUBLE_EQ(low.y(90), 8.0 + 1.5);
}

TEST(TrackLaneLayoutTest, BeatLinesOnlyWhenBeatsAreSixPointsApart)
{
    const TrackLaneLayout wide = lane(256, 84, perBeat(32));
    // The model's bars run one past the lane's end.
    EXPECT_EQ(wide.barLines(), (QList<double>{0.5, 128.5, 256.5, 384.5}));
    // Places where a bar starts are left out, so 128.5 is missing. Lines sit half a point right of
    // the beat: beat two is at 32 + 0.5.
    EXPECT_EQ(wide.beatLines(), (QList<double>{32.5, 64.5, 96.5, 160.5, 192.5, 224.5}));
    // Four points per beat is under the limit of six, but the bars are still 16 points wide and
    // keep their lines.
    const TrackLaneLayout narrow = lane(256, 84, perBeat(4));
    EXPECT_TRUE(narrow.beatLines().isEmpty());
    EXPECT_FALSE(narrow.barLines().isEmpty());
}

TEST(TrackLaneLayoutTest, ConnectorsJoinGapsUpToHalfABeatAndRunBackOverOverlaps)
{
    // ppq 480: a gap of 240 connects, 241 does not; an overlap runs backwards.
    const TrackLaneNotes notes(NoteList{n(0, 480, 60), n(720, 480, 62), n(1441, 480, 64),
                                        n(1800, 240, 65)});
    const TrackLaneLayout layout = lane(600, 84, perBeat(32));
    const auto rows = layout.rows(notes.lowestPitch(), notes.highestPitch());
    const QList<TrackLaneLayout::Connector> lines = layout.connectors(notes, rows);
    // The notes end at 480, 1200 and 1921 and the next ones start at 720, 1441 and 1800. The gaps
    // are 240, 241 and -121, so the first and third pairs are joined and the second is not.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].from.x(), 32.0);
    EXPECT_DOUBLE_EQ(lines[0].corner.x(), 48.0);
    EXPECT_DOUBLE_EQ(lines[0].to.y(), rows.y(62));
    EXPECT_GT(lines[1].from.x(), lines[1].corner.x()); // backwards
}

TEST(TrackLaneLayoutTest, BodiesAreAtLeastTwoPointsAndOnlyVisibleOnes)
{
    // Notes ordered by tick on the way in; the long first note reaches the
    // window although it starts far left of it.
    const TrackLaneNotes notes(NoteList{n(9600, 1), n(0, 20000), n(100, 10), n(48000, 480)});
    const TrackLaneLayout layout = lane(300, 84, perBeat(32, 480, 600)); // ticks 9000...13500
    const auto rows = layout.rows(notes.lowestPitch(), notes.highestPitch());
    const QList<QRectF> bodies = layout.bodies(notes, rows);
    // The note at 100 ends at tick 110, before the window, and the one at 48000 starts after it.
    // The two left come in tick order, not in the order they were given.
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_DOUBLE_EQ(bodies[0].x(), -600.0);
    // 9600 ticks are 640 points, less the scroll of 600: x = 40. The long note keeps its true
    // start at -600 and is not cut at the lane's edge.
    EXPECT_DOUBLE_EQ(bodies[1].x(), 9600 * 32.0 / 480 - 600);
    // One tick is about 0.07 points here, so the width comes from the two-point minimum.
    EXPECT_DOUBLE_EQ(bodies[1].width(), 2.0); // a one-tick note
    EXPECT_DOUBLE_EQ(bodies[1].height(), 5.0);
}

TEST(TrackLaneLayoutTest, PlayheadDrawnOnePointOutsideButNotTwo)
{
    const TrackLaneLayout layout({QRectF(10, 0, 300, 84), perBeat(480, 480, 0), {}, 480});
    // One tick is one point; the lane starts at x = 10.
    EXPECT_TRUE(layout.playheadX(0).has_value());                 // x 10
    EXPECT_TRUE(TrackLaneLayout({QRectF(10, 0, 300, 84), perBeat(480, 480, 1), {}, 480})
                    .playheadX(0)
                    .has_value()); // x 9: one point left
    EXPECT_FALSE(TrackLaneLayout({QRectF(10, 0, 300, 84), perBeat(480, 480, 2), {}, 480})
                     .playheadX(0)
                     .has_value()); // x 8
}

TEST(TrackLaneLayoutTest, HugeTicksAndPpqStillLayOut)
{
    // Ticks and durations close to the int64 limit make a plain tick + duration overflow, and the
    // second layout adds a scroll of 1e30. Whatever the layout does with them, the coordinates
    // must stay finite.
    const int64_t hugePpq = int64_t(1) << 40;
    const TrackLaneNotes notes(
        NoteList{n(kInt64Max - 10, kInt64Max), n(0, kInt64Max, 60), n(kInt64Max, 5, 61)});
    for (const TrackLaneLayout &layout :
         {lane(600, 84, perBeat(32, hugePpq), hugePpq, {{kInt64Max, 3, 4}}),
          lane(600, 84, perBeat(32, hugePpq, 1e30), hugePpq, {{0, 4, 4}, {kInt64Max, 7, 8}}),
          lane(600, 84, perBeat(4, 1), 1, {{kInt64Max - 1, 64, 1}})}) {
        const auto rows = layout.rows(notes.lowestPitch(), notes.highestPitch());
        for (double line : layout.beatLines())
            EXPECT_TRUE(std::isfinite(line));
        // No result to compare: these two calls just have to return with such input.
        layout.barLines();
        layout.connectors(notes, rows);
        for (const QRectF &body : layout.bodies(notes, rows))
            EXPECT_TRUE(std::isfinite(body.x()));
    }
}

TEST(ArrangeRulerLayoutTest, LabelMasksAndMajorBars)
{
    struct Case
    {
        double barWidth;
        int mask;
    };
    // Each expected mask is the smallest of 0, 1, 3, 7 and 15 for which mask + 1 bars span at
    // least 40 points. Bars of 5 points need eight, which is exactly 40; at 4.9 eight bars give
    // 39.2, so it takes sixteen.
    for (const Case &c : {Case{128, 0}, Case{40, 0}, Case{39.9, 1}, Case{20, 1}, Case{16, 3},
                          Case{10, 3}, Case{5, 7}, Case{4.9, 15}})
        EXPECT_EQ(ArrangeRulerLayout::labelMask(c.barWidth), c.mask) << c.barWidth;

    // 4 points per beat in 4/4: 16-point bars numbered 1, 4, 8, 12...
    const ArrangeRulerLayout ruler({400, perBeat(4), {}, 480});
    EXPECT_EQ(ruler.mask(), 3);
    QList<int64_t> numbered;
    for (const ArrangeRulerLayout::Bar &bar : ruler.bars()) {
        if (bar.major)
            numbered.append(bar.number);
    }
    // Mask 3 picks the numbers whose two low bits are zero, which are the multiples of four. Bar 1
    // is major as a case of its own.
    EXPECT_EQ(numbered.mid(0, 4), (QList<int64_t>{1, 4, 8, 12}));
    // 32 points per beat: every bar, with beat ticks.
    const ArrangeRulerLayout wide({400, perBeat(32), {}, 480});
    for (const ArrangeRulerLayout::Bar &bar : wide.bars())
        EXPECT_TRUE(bar.major);
    // A bar's beat lines leave out its own start, so 0.5 is not among them.
    EXPECT_EQ(wide.bars().first().beatLines, (QList<double>{32.5, 64.5, 96.5}));
    // Bar 1 whatever the mask.
    EXPECT_TRUE(ArrangeRulerLayout::isMajor(1, 15));
}

TEST(ArrangeRulerLayoutTest, BarsUpToFortyPointsLeftAreKept)
{
    // 128-point bars scrolled so bar 2 starts 40 points left, bar 3 at 88.
    const ArrangeRulerLayout kept({300, perBeat(32, 480, 168), {}, 480});
    // first() needs a non-empty list, so this has to stop the test rather than let it go on.
    ASSERT_FALSE(kept.bars().isEmpty());
    EXPECT_EQ(kept.bars().first().number, 2);
    EXPECT_DOUBLE_EQ(kept.bars().first().x, -40.0);
    // One more point of scroll puts bar 2 at 128 - 169 = -41, just over the limit, and the list
    // starts with bar 3 at 87.
    const ArrangeRulerLayout dropped({300, perBeat(32, 480, 169), {}, 480});
    EXPECT_EQ(dropped.bars().first().number, 3);
}

TEST(ArrangeRulerLayoutTest, LoopBand)
{
    ArrangeRulerLayout::Input input{300, perBeat(32), {}, 480};
    EXPECT_FALSE(ArrangeRulerLayout(input).loop()); // 0...0
    input.loopStartTick = 480;
    // Ten ticks are about 0.67 points, which the band widens to 2 so that it can still be seen.
    input.loopEndTick = 480 + 10;
    const auto thin = ArrangeRulerLayout(input).loop();
    ASSERT_TRUE(thin);
    // A loop that is switched off still has a band; the flag tells the two apart.
    EXPECT_FALSE(thin->enabled);
    EXPECT_DOUBLE_EQ(thin->width, 2.0);
    input.loopEnabled = true;
    input.loopEndTick = 1920;
    const auto band = ArrangeRulerLayout(input).loop();
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->enabled);
    EXPECT_DOUBLE_EQ(band->x0, 32.0);
    // Tick 480 is x = 32 and tick 1920 is x = 128, so the band is 96 points wide.
    EXPECT_DOUBLE_EQ(band->width, 96.0);
    input.mapping.scrollX = 1000; // the band lies left of the ruler
    EXPECT_FALSE(ArrangeRulerLayout(input).loop());
}

TEST(ArrangeRulerLayoutTest, HugeSongsStillLayOut)
{
    const int64_t hugePpq = int64_t(1) << 40;
    ArrangeRulerLayout::Input input{600, perBeat(32, hugePpq), {{kInt64Max, 3, 4}}, hugePpq};
    // About 2^23 beats of 32 points, some 268 million points to the right of a 600-point ruler, so
    // no playhead is given.
    input.playheadTick = kInt64Max;
    input.loopStartTick = kInt64Max - 1;
    input.loopEndTick = kInt64Max;
    const ArrangeRulerLayout ruler(input);
    EXPECT_FALSE(ruler.bars().isEmpty());
    EXPECT_FALSE(ruler.playheadX());
    // Now the scroll is so large that the same playhead falls far to the left instead.
    input.mapping = perBeat(4, 1, 1e300);
    input.ppq = 1;
    EXPECT_FALSE(ArrangeRulerLayout(input).playheadX());
}

TEST(ArrangeScrollBarGeometryTest, KnobSizes)
{
    // A 346-point bar has a 300-point track.
    EXPECT_FALSE(ArrangeScrollBarGeometry(346, 16, 300, 300.5, 0).hasKnob());
    // The content must exceed the viewport by more than half a point before there is a knob, so a
    // rounding difference does not bring one up.
    EXPECT_TRUE(ArrangeScrollBarGeometry(346, 16, 300, 300.6, 0).hasKnob());
    // The knob takes the viewport's share of the track: 300 * 300 / 3000 = 30. Content of 30000
    // would give 3 points, so the next case meets the minimum of 24.
    EXPECT_DOUBLE_EQ(ArrangeScrollBarGeometry(346, 16, 300, 3000, 0).knob().width(), 30.0);
    EXPECT_DOUBLE_EQ(ArrangeScrollBarGeometry(346, 16, 300, 30000, 0).knob().width(), 24.0);
    // 2700 is the largest scroll, 3000 - 300, so the knob has to touch the track's right end.
    const ArrangeScrollBarGeometry end(346, 16, 300, 3000, 2700);
    EXPECT_DOUBLE_EQ(end.knob().right(), end.track().right());
    // Without a known viewport the bar's own width stands in.
    EXPECT_DOUBLE_EQ(ArrangeScrollBarGeometry(346, 16, 0, 3460, 0).viewport(), 346.0);
}

TEST(ArrangeScrollBarGeometryTest, PressesAndDrag)
{
    const ArrangeScrollBarGeometry bar(346, 16, 300, 3000, 0); // knob 3...33
    // On the knob: the grab offset; dragging keeps it and pins at both ends.
    const auto grab = bar.press({13, 8});
    ASSERT_TRUE(grab.grabOffset);
    EXPECT_DOUBLE_EQ(*grab.grabOffset, 10.0);
    // The knob is 30 points wide and can travel 270, which stand for 2700 points of scroll. Moving
    // the pointer 135 points from the grab is half the way: 1350.
    EXPECT_DOUBLE_EQ(bar.dragged(13 + 135, 10), 2700.0 * 135 / 270);
    EXPECT_DOUBLE_EQ(bar.dragged(-50, 10), 0.0);
    EXPECT_DOUBLE_EQ(bar.dragged(900, 10), 2700.0);
    // Beside it: a page of 0.9 viewport.
    EXPECT_DOUBLE_EQ(*bar.press({200, 8}).page, 270.0);
    const ArrangeScrollBarGeometry scrolled(346, 16, 300, 3000, 2700);
    // At the far end the knob covers 273...303, so a press at 20 is left of it and pages
    // backwards.
    EXPECT_DOUBLE_EQ(*scrolled.press({20, 8}).page, -270.0);
    // The hit band: the whole height; the margins beside the track are dead.
    struct Case
    {
        QPointF at;
        bool hit;
    };
    // The track runs from 3 to 303. Its right edge and both the top and bottom edges of the bar
    // still count as hits, while 304 does not.
    for (const Case &c : {Case{{13, 0}, true}, Case{{13, 16}, true}, Case{{2, 8}, false},
                          Case{{304, 8}, false}, Case{{305, 8}, false}, Case{{303, 8}, true}}) {
        const auto press = bar.press(c.at);
        EXPECT_EQ(press.grabOffset.has_value() || press.page.has_value(), c.hit) << c.at.x();
    }
    // Nothing to scroll: nothing happens.
    const auto none = ArrangeScrollBarGeometry(346, 16, 300, 300, 0).press({13, 8});
    // Content exactly as wide as the viewport gives neither a grab nor a page, even where a knob
    // would otherwise start.
    EXPECT_FALSE(none.grabOffset || none.page);
}

TEST(ArrangeWheelTest, LanesTakeHorizontalTurnsTheRestTakeAll)
{
    struct Case
    {
        double dx, dy;
        bool precise;
        std::optional<double> lane, arrange;
    };
    // A step of an ordinary wheel is 12 points and a precise delta is taken as points; both change
    // sign. In the tie of -2 and 2 the result is 24, not -24, which shows that dx was used.
    for (const Case &c : {
             Case{1, 0, false, -12, -12},
             Case{-2, 2, false, 24, 24}, // a tie counts as horizontal
             Case{1, 3, false, std::nullopt, -36},
             Case{0, -1, false, std::nullopt, 12}, // vertical: sideways on the ruler
             Case{7.5, 1, true, -7.5, -7.5},
             Case{0, 0, true, std::nullopt, std::nullopt},
         }) {
        // The comparison is between optionals, so "not taken" differs from a scroll of zero. A
        // lane gives no value for a mostly vertical turn, while arrangeScroll uses it.
        EXPECT_EQ(ArrangeWheel::laneScroll(c.dx, c.dy, c.precise), c.lane) << c.dx << "," << c.dy;
        EXPECT_EQ(ArrangeWheel::arrangeScroll(c.dx, c.dy, c.precise), c.arrange)
            << c.dx << "," << c.dy;
    }
}

TEST(TrackCardActionsTest, RenameTrimsKeepsBlankAndFindsTheTrackById)
{
    // Both tracks are left as constructed, so the id is what tells them apart: looking for b.id
    // has to give index 1.
    MusicTrack a;
    MusicTrack b;
    const QList<MusicTrack> tracks{a, b};
    const auto renamed = TrackCardActions::commitRename(tracks, b.id, QStringLiteral("  Alto\n"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->index, 1);
    EXPECT_EQ(renamed->name, QStringLiteral("Alto"));
    // A name of nothing but white space gives no result, so the caller has no rename to apply.
    EXPECT_FALSE(TrackCardActions::commitRename(tracks, b.id, QStringLiteral(" \n\t")));
    EXPECT_FALSE(TrackCardActions::commitRename(tracks, b.id, QString()));
    EXPECT_FALSE(TrackCardActions::commitRename({a}, b.id, QStringLiteral("Alto"))); // deleted
    EXPECT_FALSE(TrackCardActions::commitRename(tracks, std::nullopt, QStringLiteral("Alto")));
}

TEST(TrackCardActionsTest, MenuItemsFollowVoicePictureColourAndTrackCount)
{
    using Item = TrackCardActions::Item;
    // Keeps just the kinds of the entries, so a whole menu can be compared in order. Whether an
    // entry is enabled is checked separately below.
    auto items = [](const TrackCardActions::MenuInput &input) {
        QList<Item> list;
        for (const auto &entry : TrackCardActions::menu(input))
            list.append(entry.item);
        return list;
    };
    // The picture flag is set but no voice is named, so neither image item appears.
    EXPECT_EQ(items({QString(), true, false, 2}),
              (QList<Item>{Item::OpenRoll, Item::Separator, Item::Rename, Item::ChangeColor,
                           Item::Separator, Item::Duplicate, Item::Delete}));
    EXPECT_EQ(items({QStringLiteral("Voice"), false, false, 2}).count(Item::ChooseVoiceImage), 1);
    EXPECT_EQ(items({QStringLiteral("Voice"), false, false, 2}).count(Item::RemoveVoiceImage), 0);
    // Unlike the choice of an image, removing one is offered when the picture flag is set.
    EXPECT_EQ(items({QStringLiteral("Voice"), true, false, 2}).count(Item::RemoveVoiceImage), 1);
    EXPECT_EQ(items({QStringLiteral("Voice"), true, true, 2}).count(Item::RestoreVoiceColor), 1);
    const auto one = TrackCardActions::menu({QStringLiteral("Voice"), false, false, 1});
    // Delete stays in the menu for a song's single track but is disabled; with two tracks it can
    // be used.
    EXPECT_FALSE(one.last().enabled);
    EXPECT_TRUE(TrackCardActions::menu({QString(), false, false, 2}).last().enabled);
}

} // namespace
} // namespace orvel
