/*
 * Checks how the piano roll's view model turns ticks, seconds, pitches and points into one
 * another, and the state built on that: zoom, arrangement scrolling, selection and the loop range.
 * Tests load a small song into the fixture's model, change one setting or note, and read the
 * derived value back, often several times in a row to show that it follows each change. Most
 * expected numbers come from ppq 480, where a 4/4 bar is 1920 ticks, with 80 points per beat on
 * the canvas and 32 in the arrangement.
 */
#include "editor_fixture.h"

#include <limits>

namespace orvel {
namespace {

using test::EditorFixture;
using test::NotificationLog;
using test::note;
using test::song;
using test::track;
using Property = PianoRollViewModel::Property;

class PianoRollCanvasMappingTest : public EditorFixture
{
protected:
    // Turns on the scale-only display and gives it a scale to show. The root is a pitch class: 0
    // is C, 2 is D.
    void collapseTo(ScaleType scale, int64_t root)
    {
        model().setScaleOnlyDisplay(true);
        model().setScaleAssist(ScaleAssist{ScaleAssistMode::Display, scale, root});
    }
};

TEST_F(PianoRollCanvasMappingTest, ConvertsThroughTheSongsTempoMapAndGrid)
{
    MusicDocument document = song({track({})});
    // Deliberately out of order, as the model has to sort the map before using it. The first 960
    // ticks are two beats at 120 (1 s) and the next 960 two beats at 60 (2 s), so tick 1920 falls
    // at 3 s.
    document.tempoMap = {{960, 60.0}, {0, 120.0}};
    document.timeSignatures = {{0, 6, 8}};
    model().setDocument(document);
    EXPECT_DOUBLE_EQ(model().seconds(1920), 3.0);
    EXPECT_EQ(model().tick(3.0), 1920);
    EXPECT_EQ(model().sortedTempoMap().front().tick, 0);

    // An edit of the map is seen at once, however small.
    document.tempoMap = {{0, 120.0}, {960, 60.0000001}};
    model().setDocument(document);
    EXPECT_LT(model().seconds(1920), 3.0);

    // A tick exactly halfway between grid lines rounds up: 60 lies midway between 0 and 120.
    EXPECT_EQ(model().snapTick(60), 120); // sixteenth grid at ppq 480
    EXPECT_EQ(model().floorTickToGrid(250), 240);
    model().setQuantizeValue(QuantizeValue::Quarter);
    EXPECT_EQ(model().snapTick(300), 480);
    // In 6/8 a beat is an eighth, 240 ticks, and a bar is 1440. Tick 1680 is therefore one beat
    // into the second bar, and both numbers count from 1.
    EXPECT_EQ(model().ticksPerBeat(0), 240);
    EXPECT_EQ(model().barAndBeat(1440 + 240), (BarAndBeat{2, 2}));
    EXPECT_EQ(PianoRollViewModel::barBoundaries({}, 480, 0, 0).size(), 2);

    document.ppq = 1; // the eighth of a one-tick quarter is no grid at all
    model().setDocument(document);
    model().setQuantizeValue(QuantizeValue::Eighth);
    // With no grid to use, the tick comes back unchanged, which also avoids dividing by a step of
    // zero.
    EXPECT_EQ(model().floorTickToGrid(7), 7);
    EXPECT_EQ(model().snapTick(7), 7);
}

TEST_F(PianoRollCanvasMappingTest, MapsPitchRowsWithAndWithoutTheScaleOnlyDisplay)
{
    struct Case { double y; int64_t pitch; };
    // Rows are 14 points high with pitch 127 on top. A boundary belongs to the row below it, so
    // 14.0 is already 126, and positions off the canvas are held to its first or last row: 1792 is
    // 128 x 14, just past the bottom.
    const Case rows[] = {{-1.0, 127}, {0.0, 127}, {14.0, 126}, {1792.0, 0}, {-500.0, 127}};
    for (const Case &c : rows)
        EXPECT_EQ(model().pitch(c.y), c.pitch) << c.y;
    // The top edge of the row: (127 - 60) x 14.
    EXPECT_EQ(model().y(60), 938.0);
    EXPECT_EQ(model().visiblePitches().size(), 128);
    EXPECT_EQ(model().canvasHeight(), 128 * 14.0);

    collapseTo(ScaleType::Major, 0);
    ASSERT_TRUE(model().isRowCollapseActive());
    const QList<int> visible = model().visiblePitches();
    // Ten full octaves give 7 rows each, and the partial one from 120 to 127 adds C, D, E, F and
    // G: 70 + 5.
    EXPECT_EQ(visible.size(), 75);
    EXPECT_EQ(visible.front(), 127);
    EXPECT_EQ(model().refreshCollapseCache().signature(), QStringLiteral("0|major"));
    EXPECT_EQ(model().y(61), model().y(60)); // C#4 sits on the row of C4
    EXPECT_EQ(model().canvasHeight(), 75 * 14.0);
    EXPECT_EQ(model().pitch(model().y(64)), 64);
    EXPECT_EQ(model().pitch(1e9), 0);

    // A changed root takes effect on the next read.
    collapseTo(ScaleType::Major, 2);
    EXPECT_EQ(model().collapsedRow(1), model().collapsedRow(0)); // below D's scale: nearest above
    EXPECT_EQ(model().refreshCollapseCache().signature(), QStringLiteral("2|major"));

    // A loaded pitch curve shows every row again.
    model().setEditedPitchCurve(PitchCurve{});
    EXPECT_FALSE(model().isRowCollapseActive());
}

TEST_F(PianoRollCanvasMappingTest, CanvasSpansSixteenBarsOrEightBarsPastTheLastNote)
{
    // The width ends with 16 beats of extra room, added on top of the sixteen bars here and of the
    // last note's end plus eight bars below.
    EXPECT_DOUBLE_EQ(model().canvasWidth(), (80.0 / 480.0) * (16 * 1920 + 16 * 480));
    model().setDocument(song({track({note(40 * 1920, 480)})}));
    EXPECT_DOUBLE_EQ(model().canvasWidth(), (80.0 / 480.0) * (40 * 1920 + 480 + 8 * 1920 + 16 * 480));
    MusicDocument noTicks = song({track({})});
    noTicks.ppq = 0;
    model().setDocument(noTicks);
    // A ppq of 0 would divide by zero. The canvas uses a fixed 0.15 points per tick instead, and
    // the arrangement keeps its 32 points per beat as if a beat were one tick.
    EXPECT_EQ(model().pixelsPerTick(), 0.15);
    EXPECT_EQ(model().arrangeXMapping().pixelsPerTick, 32.0);
}

TEST_F(PianoRollCanvasMappingTest, SecondsAtXInterpolatesBetweenTicks)
{
    // 80 points per beat at ppq 480: 1/6 point per tick, 1/960 s per tick.
    EXPECT_DOUBLE_EQ(model().secondsAtX(80.0), 0.5);
    // A twelfth of a point is half a tick, so half of a tick's 1/960 s is added instead of the
    // position being rounded to a whole tick.
    EXPECT_NEAR(model().secondsAtX(80.0 + 1.0 / 12.0), 0.5 + 0.5 / 960.0, 1e-12);
    EXPECT_EQ(model().secondsAtX(-50.0), 0.0);
}

TEST_F(PianoRollCanvasMappingTest, ZoomStepsStayInRangeAndNotifyOnlyOnChange)
{
    // Each step multiplies by 1.5 and rounds to whole points, with 48 as the upper limit: 14, 21,
    // 31.5 to 32, 48. Going down from 14 divides by the same factor, 9.33 to 9, then 6, the lower
    // limit.
    const double vertical[] = {21.0, 32.0, 48.0, 48.0};
    for (double expected : vertical) {
        model().zoomInVertically();
        EXPECT_EQ(model().noteHeight(), expected);
    }
    model().setNoteHeight(14.0);
    const double smaller[] = {9.0, 6.0, 6.0};
    for (double expected : smaller) {
        model().zoomOutVertically();
        EXPECT_EQ(model().noteHeight(), expected);
    }

    model().zoomInHorizontally();
    EXPECT_EQ(model().pixelsPerBeat(), 120.0);
    model().setPixelsPerBeat(80.0);
    model().zoomOutHorizontally();
    // Unlike the row height, the horizontal zoom is not rounded to whole points: 80 / 1.5.
    EXPECT_NEAR(model().pixelsPerBeat(), 53.333333, 1e-5);
    for (int i = 0; i < 30; ++i)
        model().zoomInHorizontally();
    EXPECT_EQ(model().pixelsPerBeat(), 1600.0);
    // Started only once the zoom is at its upper limit of 1600, so the log covers just the step
    // that cannot change anything.
    NotificationLog log(model());
    model().zoomInHorizontally();
    EXPECT_EQ(log.count(Property::pixelsPerBeat), 0);
    for (int i = 0; i < 30; ++i)
        model().zoomOutHorizontally();
    EXPECT_EQ(model().pixelsPerBeat(), 8.0);
}

TEST_F(PianoRollCanvasMappingTest, ArrangementScrollsWithinItsContent)
{
    // Empty song: (32 / 480) x (16 x 1920 + 16 x 480) = 2560 points wide.
    model().arrangeViewportWidth = 560.0;
    EXPECT_DOUBLE_EQ(model().arrangeContentWidth(), 2560.0);
    struct Case { double requested; double scroll; };
    // The cases run in order and build on each other: 100.005 is too close to the 100 already set
    // to count as a move. The largest scroll is the content less the viewport, 2560 - 560 = 2000,
    // and a value that is not a number goes to 0.
    const Case cases[] = {{100.0, 100.0}, {100.005, 100.0}, {5000.0, 2000.0}, {-20.0, 0.0},
                          {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const Case &c : cases) {
        model().setArrangeScrollX(c.requested);
        EXPECT_EQ(model().arrangeScrollX(), c.scroll) << c.requested;
    }
    model().setArrangeScrollX(300.0);
    EXPECT_EQ(model().arrangeXMapping(), (ArrangeXMapping{32.0 / 480.0, 300.0}));
    // At 15 ticks per point, (300 + 20) x 15 = 4800.
    EXPECT_EQ(model().arrangeXMapping().tick(20.0), 4800);
    // A scale of zero answers tick 0 rather than dividing, even for an infinite position.
    EXPECT_EQ((ArrangeXMapping{0.0, -5.0}).tick(1.0), 0);
    EXPECT_EQ((ArrangeXMapping{0.0, 0.0}).tick(std::numeric_limits<double>::infinity()), 0);
}

// The arrangement's width follows the song's last note through edits, undo
// and a new song, though the note end behind it is found once per song.
TEST_F(PianoRollCanvasMappingTest, ArrangementWidthFollowsTheSongsEnd)
{
    const double pointsPerTick = 32.0 / 480.0;
    // The expected width for a last note ending at endTick: eight bars past it but at least
    // sixteen bars, plus 16 beats. Ends of 40 and 101 beats both exceed the minimum.
    auto widthFor = [&](double endTick) {
        return pointsPerTick * (std::max(16.0 * 1920, endTick + 8.0 * 1920) + 16.0 * 480);
    };
    model().setDocument(song({track({note(0, 480 * 40)})}));
    EXPECT_DOUBLE_EQ(model().arrangeContentWidth(), widthFor(480 * 40));
    model().addNote(NoteEvent(480 * 100, 480, 64, 100, QStringLiteral("ら")));
    EXPECT_DOUBLE_EQ(model().arrangeContentWidth(), widthFor(480 * 101));
    model().undo();
    EXPECT_DOUBLE_EQ(model().arrangeContentWidth(), widthFor(480 * 40));
    model().redo();
    EXPECT_DOUBLE_EQ(model().arrangeContentWidth(), widthFor(480 * 101));
    model().setDocument(song({track({note(0, 480)})}));
    // The note ends at tick 480, and eight bars more is still under sixteen, so the minimum
    // applies as it would for an end of 0.
    EXPECT_DOUBLE_EQ(model().arrangeContentWidth(), widthFor(0));
}

TEST_F(PianoRollCanvasMappingTest, ArrangementZoomKeepsTheTickUnderTheAnchor)
{
    model().arrangeViewportWidth = 400.0;
    model().setArrangeScrollX(200.0);
    // Point 100 at scroll 200 is tick 300 x 15 = 4500. Doubling the zoom halves that to 7.5 ticks
    // per point, so the scroll has to become 500 to keep the tick at point 100.
    const int64_t anchored = model().arrangeXMapping().tick(100.0);
    model().zoomArrange(2.0, 100.0);
    EXPECT_EQ(model().arrangePixelsPerBeat(), 64.0);
    EXPECT_EQ(model().arrangeXMapping().tick(100.0), anchored);
    model().zoomArrange(1.5, std::nullopt); // about the viewport's centre
    EXPECT_EQ(model().arrangePixelsPerBeat(), 96.0);

    // Factors that are not positive and finite leave the zoom as it was.
    for (double factor : {0.0, -2.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        model().zoomArrange(factor, 10.0);
        EXPECT_EQ(model().arrangePixelsPerBeat(), 96.0) << factor;
    }
}

TEST_F(PianoRollCanvasMappingTest, FollowingThePlayheadLandsItNearTheLeftEdge)
{
    // 32 points per beat: a tick is 1/15 point. Content 2560 points.
    struct Case { double viewport; double scroll; int64_t playhead; bool force; double expected; };
    // When a scroll is needed, the playhead lands 20 points from the left edge: tick 7500 is 500
    // points, giving 480. Tick 36000 is 2400 points and would give 2380, but the content allows no
    // more than 2560 - 400 = 2160.
    const Case cases[] = {
        {0.0, 0.0, 30000, false, 0.0},      // viewport width not known yet
        {1.0, 0.0, 30000, true, 0.0},
        {400.0, 0.0, 3000, false, 0.0},     // 200 points: inside, nothing to do
        {400.0, 0.0, 3000, true, 0.0},      // forcing does not matter inside
        {400.0, 0.0, 5820, true, 368.0},    // 388 points: within 12 of the right edge
        {400.0, 0.0, 7500, false, 480.0},   // 500 points, beyond: margin min(20, 48)
        {400.0, 1000.0, 7500, false, 480.0},// before the scroll
        {400.0, 0.0, 36000, false, 2160.0}, // clamped to the content
    };
    for (const Case &c : cases) {
        model().arrangeViewportWidth = c.viewport;
        model().assignArrangeScrollX(c.scroll);
        model().setPlayheadTick(c.playhead);
        model().scrollArrangeToPlayhead(c.force);
        // An expected 0.0 stands for no movement, so it is compared with the scroll the case began
        // with.
        EXPECT_DOUBLE_EQ(model().arrangeScrollX(), c.expected == 0.0 ? c.scroll : c.expected)
            << c.viewport << " " << c.playhead;
    }
}

TEST_F(PianoRollCanvasMappingTest, SelectionReadsOnlyTheCurrentTracksNotes)
{
    model().setDocument(song({track({note(0, 480), note(480, 480)}), track({note(0, 960)}), track({})}));
    const MusicDocument &document = model().document();
    const QUuid other = document.tracks[1].notes[0].id;
    const QUuid second = document.tracks[0].notes[1].id;
    // One id of the other track, one of the current track and one of no note: only the second may
    // come back.
    model().setSelectedNoteIDs({other, second, QUuid::createUuid()});
    ASSERT_EQ(model().selectedNotes().size(), 1);
    EXPECT_EQ(model().selectedNotes().front().id, second);

    // The answer follows every change of the notes, the selection and the track.
    model().transposeSelectedNotes(2);
    ASSERT_EQ(model().selectedNotes().size(), 1);
    EXPECT_EQ(model().selectedNotes().front().pitch, 62);
    model().undo();
    EXPECT_EQ(model().selectedNotes().front().pitch, 60);
    model().setSelectedNoteIDs({other});
    EXPECT_TRUE(model().selectedNotes().isEmpty());
    model().setCurrentTrackIndex(1);
    // The id stayed in the selection while its track was not current, so switching tracks is
    // enough to find the note.
    ASSERT_EQ(model().selectedNotes().size(), 1);
    EXPECT_EQ(model().selectedNotes().front().duration, 960);
    model().setCurrentTrackIndex(0);

    model().selectAllNotes();
    // Selecting all replaces the selection instead of adding to it: the other track's id, selected
    // until now, is gone. On an empty track this leaves nothing selected.
    EXPECT_EQ(model().selectedNoteIDs().size(), 2);
    EXPECT_FALSE(model().selectedNoteIDs().contains(other));
    model().setCurrentTrackIndex(2);
    model().selectAllNotes();
    EXPECT_TRUE(model().selectedNoteIDs().isEmpty());
}

// The selected notes are read again after each change of what they are
// found from: an edit of the notes, its undo, another track, another set.
TEST_F(PianoRollCanvasMappingTest, TheSelectedNotesFollowEveryChangeOfTheNotesAndTheSelection)
{
    model().setDocument(song({track({note(0, 480, 60), note(480, 480, 62)}), track({note(0, 960, 55)})}));
    const QUuid first = model().document().tracks[0].notes[0].id;
    const QUuid second = model().document().tracks[0].notes[1].id;
    const QUuid other = model().document().tracks[1].notes[0].id;
    const auto pitches = [&] {
        QList<int64_t> found;
        for (const NoteEvent &n : model().selectedNotes())
            found.append(n.pitch);
        return found;
    };
    model().setSelectedNoteIDs({first});
    EXPECT_EQ(pitches(), QList<int64_t>({60}));
    model().transposeSelectedNotes(2);
    EXPECT_EQ(pitches(), QList<int64_t>({62}));
    model().undo();
    EXPECT_EQ(pitches(), QList<int64_t>({60}));
    // An equal set made apart, then a larger one.
    model().setSelectedNoteIDs(QSet<QUuid>({first}));
    EXPECT_EQ(pitches(), QList<int64_t>({60}));
    model().setSelectedNoteIDs({first, second, other});
    EXPECT_EQ(pitches(), QList<int64_t>({60, 62}));
    model().setCurrentTrackIndex(1);
    // The same set of three ids now yields the third note, which was filtered out while track 0
    // was current.
    EXPECT_EQ(pitches(), QList<int64_t>({55}));
    model().setCurrentTrackIndex(0);
    model().deleteNotes({second});
    EXPECT_EQ(pitches(), QList<int64_t>({60}));
}

TEST_F(PianoRollCanvasMappingTest, RevealingANoteMakesItsTrackCurrent)
{
    model().setDocument(song({track({note(0, 480)}), track({note(0, 960), note(960, 480)})}));
    const QUuid target = model().document().tracks[1].notes[1].id;
    model().setSelectedNoteIDs({model().document().tracks[0].notes[0].id});

    EXPECT_FALSE(model().revealNote(std::nullopt));
    EXPECT_FALSE(model().revealNote(QUuid::createUuid()));
    // A reveal that finds no note changes nothing: the track, the selection and the pending scroll
    // stay as they were.
    EXPECT_EQ(model().currentTrackIndex(), 0);
    EXPECT_EQ(model().selectedNoteIDs().size(), 1);
    EXPECT_FALSE(model().pendingScrollToNoteID().has_value());

    EXPECT_TRUE(model().revealNote(target));
    EXPECT_EQ(model().currentTrackIndex(), 1);
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{target});
    EXPECT_EQ(model().pendingScrollToNoteID(), target);
}

TEST_F(PianoRollCanvasMappingTest, LoopDragKeepsOnlyRangesOfASixteenthOrMore)
{
    struct Case { int64_t ppq; int64_t anchor; int64_t current; bool enabled; int64_t start; int64_t end; };
    // The shortest range kept is a quarter of the ppq, 120 ticks at 480. A shorter drag switches
    // the loop off but still leaves its start and end behind. The ends are put in order whichever
    // way the drag went, and negative ticks are held to 0.
    const Case cases[] = {
        {480, 960, 960, false, 960, 960},     // a click without a drag
        {480, 960, 1079, false, 960, 1079},   // 119 ticks
        {480, 960, 1080, true, 960, 1080},    // 120 ticks
        {480, 960, 200, true, 200, 960},      // dragged left of the anchor
        {480, 960, -300, true, 0, 960},       // beyond tick 0
        {3, 5, 6, true, 5, 6},                // tiny ppq: any length counts
    };
    for (const Case &c : cases) {
        MusicDocument document = song({track({})});
        document.ppq = c.ppq;
        model().setDocument(document);
        model().beginLoopSelection(c.anchor);
        // The loop is on from the start of the drag; whether it stays on is decided when the drag
        // ends.
        EXPECT_TRUE(model().loopEnabled());
        model().updateLoopSelection(c.anchor, c.current);
        model().endLoopSelection();
        EXPECT_EQ(model().loopEnabled(), c.enabled) << c.current;
        EXPECT_EQ(model().loopStartTick(), c.start) << c.current;
        EXPECT_EQ(model().loopEndTick(), c.end) << c.current;
    }
}

TEST_F(PianoRollCanvasMappingTest, LoopLengthUsesTheFirstSignaturesBars)
{
    MusicDocument document = song({track({})});
    document.timeSignatures = {{0, 4, 4}, {1920, 3, 4}};
    model().setDocument(document);
    model().setLoopStartTick(1920);
    model().setLoopEndTick(1920 + 2880);
    const auto length = model().loopLength();
    ASSERT_TRUE(length.has_value());
    // The loop's 2880 ticks are 1.5 bars of 4/4, though it lies wholly in the 3/4 part, where they
    // would be 2 bars. Six beats at 120 take 3 s.
    EXPECT_DOUBLE_EQ(length->bars, 1.5);
    EXPECT_DOUBLE_EQ(length->seconds, 3.0);
    // A valid range alone is not an active loop; it must be enabled too.
    EXPECT_FALSE(model().isLoopActive());
    model().setLoopEnabled(true);
    EXPECT_TRUE(model().isLoopActive());

    // The loop is still enabled here, so it is the negative start alone that makes it inactive and
    // leaves it without a length.
    model().setLoopStartTick(-10);
    EXPECT_FALSE(model().isLoopActive());
    EXPECT_FALSE(model().loopLength().has_value());
    // Start and end are now both 4800, and an empty range is not valid.
    model().setLoopStartTick(4800);
    EXPECT_FALSE(model().hasValidLoopRange());
}

} // namespace
} // namespace orvel
