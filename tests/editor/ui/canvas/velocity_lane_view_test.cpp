/*
 * Exercises the velocity lane with mouse and key events and with edits made straight on the view
 * model, then reads back velocities, undo labels and pixels. The fixture gives the lane a current
 * track of three notes and a second track whose note it must neither show nor change. Two tests
 * run lists of edits in a fixed order, each building on the last, and check whether the lane
 * repainted. After each step they compare the lane with a newly made one, so a repaint that was
 * wrongly left out shows up as differing pixels.
 */
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/side_view_fixture.h"
#include "editor/ui/canvas/velocity_lane_view.h"
#include "base/ui/repaint_watch.h"

#include <memory>

using namespace orvel;

namespace orvel::test {
namespace {

class VelocityLaneViewTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        // At 80 points per quarter the notes' bars span x 0...80, 160...240, 320...400.
        NoteEvent a = note(0, 480, 60);
        NoteEvent b = note(960, 480, 62);
        NoteEvent c = note(1920, 480, 64);
        a.velocity = 100;
        b.velocity = 127;
        c.velocity = 64;
        // Holds the first track's ids only. The second track's note is kept in `other`, so tests
        // can mix it into a selection.
        ids = {a.id, b.id, c.id};
        other = note(0, 480, 70);
        other.velocity = 50;
        model().setDocument(song({track({a, b, c}), track({other})}));
        // Made after the document is set and without a parent, so the unique_ptr is its sole owner
        // until a test puts it into a window.
        lane = std::make_unique<VelocityLaneView>(model());
        lane->resize(800, 100);
    }

    // The lane alone in an 800 × 100 window, shown.
    void showInWindow(QWidget &window)
    {
        window.resize(800, 100);
        // The window would delete the lane as its child, although the unique_ptr owns it too. A
        // test that calls this must take the lane out again before the window goes out of scope.
        lane->setParent(&window);
        lane->setGeometry(0, 0, 800, 100);
        window.show();
    }
    // What `window` shows of the lane is what a lane made now shows.
    void expectSameAsAFreshLane(QWidget &window)
    {
        // The picture is taken before the second lane exists, so making that one can't influence
        // what is compared.
        const QImage shown = orvel::testing::onScreen(window);
        QWidget freshWindow;
        freshWindow.resize(800, 100);
        auto *fresh = new VelocityLaneView(model(), &freshWindow);
        fresh->setGeometry(0, 0, 800, 100);
        freshWindow.show();
        EXPECT_EQ(orvel::testing::pixelsDiffering(shown, orvel::testing::onScreen(freshWindow)), 0);
    }

    // Looks a note up by its place in the stored track. An edit that reorders the notes changes
    // which one an index means.
    int64_t velocity(qsizetype trackIndex, qsizetype noteIndex)
    {
        return model().document().tracks[trackIndex].notes[noteIndex].velocity;
    }

    QList<QUuid> ids;
    NoteEvent other;
    std::unique_ptr<VelocityLaneView> lane;
};

TEST_F(VelocityLaneViewTest, DragSetsTheVelocityAsOneStep)
{
    QList<std::optional<int64_t>> reported;
    lane->onVelocityDrag = [&](std::optional<int64_t> value, QPointF) { reported.append(value); };
    // From 100 (bar top near y 27.6) to 40: y = 100 - 2 - 92 * 40 / 127.
    press(*lane, {40, 28});
    // The bars' scale runs from y = 98 upwards over 92 points for 127 steps, so the y = 69 of the
    // next move gives (98 - 69) * 127 / 92, about 40.
    move(*lane, {40, 60});
    move(*lane, {300, 69}); // off the bar: the pressed note still decides
    release(*lane, {300, 69});
    EXPECT_EQ(velocity(0, 0), 40);
    // The press, two moves and the release leave a single label, so one undo takes the whole drag
    // back.
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("編集")});
    EXPECT_TRUE(model().isDirty());
    // At least a value for each of the two moves and the closing report, which is an empty
    // optional telling the listener that the drag is over.
    ASSERT_GE(reported.size(), 3);
    EXPECT_FALSE(reported.last());
    EXPECT_EQ(reported[reported.size() - 2], 40);
    model().undo();
    EXPECT_EQ(velocity(0, 0), 100);

    // A press between bars changes nothing and records nothing.
    press(*lane, {120, 50});
    move(*lane, {40, 10});
    release(*lane, {40, 10});
    EXPECT_EQ(velocity(0, 0), 100);
    // The undo above has already emptied this list, so any label here would come from the press in
    // the gap.
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
}

TEST_F(VelocityLaneViewTest, ArrowKeysNudgeTheCurrentTracksSelectionWithinRange)
{
    model().setSelectedNoteIDs({ids[1], ids[2], other.id});
    // The note at 127 can't go up and stays, while the one at 64 moves to 65: a note at its limit
    // doesn't hold the others back.
    key(*lane, Qt::Key_Up);
    EXPECT_EQ(velocity(0, 1), 127);
    EXPECT_EQ(velocity(0, 2), 65);
    EXPECT_EQ(velocity(1, 0), 50); // another track's selection is left alone
    EXPECT_EQ(velocity(0, 0), 100);
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);
    // Held down: the repeats join the press's step.
    key(*lane, Qt::Key_Down);
    // The last argument marks the key event as an automatic repeat. One press and two repeats
    // lower each note by three: 127 to 124 and 65 to 62.
    key(*lane, Qt::Key_Down, true);
    key(*lane, Qt::Key_Down, true);
    EXPECT_EQ(velocity(0, 1), 124);
    EXPECT_EQ(velocity(0, 2), 62);
    // One step for Up and one for the held Down. The undo that follows therefore brings 62
    // straight back to 65.
    EXPECT_EQ(model().undoHistoryLabels().size(), 2);
    model().undo();
    EXPECT_EQ(velocity(0, 2), 65);

    NoteEvent quiet = model().document().tracks[0].notes[2];
    quiet.velocity = 1;
    model().updateNote(quiet, 0);
    model().setSelectedNoteIDs({ids[2]});
    key(*lane, Qt::Key_Down);
    EXPECT_EQ(velocity(0, 2), 1);
}

// Up at 127 and Down at 1 change no note: no undo step, the song stays
// unchanged, held down or not.
TEST_F(VelocityLaneViewTest, AnArrowKeyAtTheLimitRecordsNothing)
{
    NoteEvent loud = note(0, 480, 60);
    loud.velocity = 127;
    NoteEvent quiet = note(960, 480, 62);
    quiet.velocity = 1;
    model().setDocument(song({track({loud, quiet})}));
    // Gives the dirty flag a known start after the document was set, so that it can only be raised
    // by what the keys do.
    model().setIsDirty(false);
    const struct {
        Qt::Key key;
        QUuid id;
        qsizetype index;
        int64_t velocity;
    } cases[] = {{Qt::Key_Up, loud.id, 0, 127}, {Qt::Key_Down, quiet.id, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.velocity);
        model().setSelectedNoteIDs({c.id});
        key(*lane, c.key);
        key(*lane, c.key, true);
        EXPECT_EQ(velocity(0, c.index), c.velocity);
        EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
        EXPECT_FALSE(model().isDirty());
    }
    // With another selected note that can move, the press is one step.
    model().setSelectedNoteIDs({loud.id, quiet.id});
    // The loud note stays at 127 while the quiet one goes from 1 to 2 and, with the repeat, to 3,
    // all in one step.
    key(*lane, Qt::Key_Up);
    key(*lane, Qt::Key_Up, true);
    EXPECT_EQ(velocity(0, 0), 127);
    EXPECT_EQ(velocity(0, 1), 3);
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);
    EXPECT_TRUE(model().isDirty());
}

// Of two overlapping bars the one on top is the one a press takes: the later
// note in the track, also when the track is not stored in tick order.
TEST_F(VelocityLaneViewTest, ThePressTakesTheBarDrawnOnTop)
{
    // Stored second but starting first, the long note's bar (x 0...240)
    // covers the short one's (x 80...160), which stands taller.
    NoteEvent shortNote = note(480, 480, 62);
    shortNote.velocity = 127;
    NoteEvent longNote = note(0, 1440, 60);
    longNote.velocity = 64;
    model().setDocument(song({track({shortNote, longNote})}));
    // Makes sure the document kept the notes in the stored order. Sorted by tick, the long note
    // would come first and the case would no longer be tested.
    ASSERT_EQ(model().document().tracks[0].notes[1].id, longNote.id);
    // Selection gives the long bar a colour of its own, so its cap can be told from the short bar
    // behind it.
    model().setSelectedNoteIDs({longNote.id});

    // The long bar's cap (its top 2 points, drawn opaque) at y 51.6...53.6
    // shows unmixed over the short bar.
    const QImage shown = lane->grab().toImage();
    const QColor cap = shown.pixelColor(QPoint(120, 53));
    const QColor selected = StudioLook::color(StudioColor::VelocityBlue);
    EXPECT_TRUE(near(cap, selected, 2)) << describe(cap) << " " << describe(selected);

    // The press falls inside both bars at x = 120, and the short one is the taller, so position
    // alone doesn't decide between them.
    press(*lane, {120, 53});
    move(*lane, {120, 30});
    release(*lane, {120, 30});
    // (An edit puts the notes back in tick order.)
    const auto velocityOf = [this](const QUuid &id) {
        // Searches by id because the edit has changed the order. An id that isn't found gives -1,
        // which matches neither expected velocity.
        for (const NoteEvent &n : model().document().tracks[0].notes)
            if (n.id == id)
                return n.velocity;
        return int64_t(-1);
    };
    EXPECT_EQ(velocityOf(shortNote.id), 127);
    // On the lane's scale y = 30 is (98 - 30) * 127 / 92 = 93.87, for which 93 is expected.
    EXPECT_EQ(velocityOf(longNote.id), 93);
}

TEST_F(VelocityLaneViewTest, BarsFollowTheCanvasScrollAndANewHost)
{
    model().setDocument(song({track({note(0, 480), note(400 * 1920, 480)})}));
    auto host = std::make_unique<PianoRollCanvasHost>(model());
    host->resize(820, 420);
    host->show();
    settle();
    // A bar of 1920 ticks is 320 points wide, so the far note starts at 128,000. Scrolling to 100
    // less than that leaves it 100 points from the left edge.
    host->scrollTo({400 * 320.0 - 100.0, 0.0});
    EXPECT_DOUBLE_EQ(lane->scrollOffsetX(), 400 * 320.0 - 100.0);
    // The far note's bar now stands at x 100.
    const QImage shown = lane->grab().toImage();
    const QColor bar = shown.pixelColor(QPoint(120, 90));
    // x = 60 lies left of the bar and x = 120 within it, at the same height.
    const QColor empty = shown.pixelColor(QPoint(60, 90));
    EXPECT_FALSE(near(bar, empty)) << describe(bar) << " " << describe(empty);

    // The new host is fully built before the assignment destroys the old one. The lane must end up
    // following the new host and not lose it when the old one goes.
    host = std::make_unique<PianoRollCanvasHost>(model());
    host->resize(820, 420);
    host->show();
    settle();
    host->scrollTo({500.0, 0.0});
    EXPECT_DOUBLE_EQ(lane->scrollOffsetX(), 500.0);
}

TEST_F(VelocityLaneViewTest, RepaintsWhenItsBarsChangeAndNotForTheMix)
{
    QWidget window;
    showInWindow(window);
    orvel::testing::RepaintWatch watch;
    watch.watch({lane.get()});
    const auto matchesAFreshLane = [&] { expectSameAsAFreshLane(window); };
    struct Step {
        const char *what;
        std::function<void()> change;
        bool repaints;
    };
    // The order matters: each undo takes back the edit of the step just before it, so a step put
    // between the two would change what is undone.
    const QList<Step> steps{
        {"another track soloed", [&] { model().toggleTrackSolo(1); }, false},
        {"the current track muted", [&] { model().toggleTrackMute(0); }, false},
        {"the mute undone", [&] { model().undo(); }, false},
        {"a fader", [&] { model().setTrackVolume(0.5, 0); }, false},
        {"another track's note", [&] {
             // Works on a copy, so the fixture's `other` keeps its velocity of 50.
             NoteEvent moved = other;
             moved.velocity = 90;
             model().updateNote(moved, 1);
         }, false},
        {"a velocity of the current track", [&] {
             NoteEvent louder = model().document().tracks[0].notes[2];
             louder.velocity = 120;
             model().updateNote(louder, 0);
         }, true},
        {"the edit undone", [&] { model().undo(); }, true},
        {"the track's colour", [&] { model().setTrackColor(QStringLiteral("#AA5500"), 0); }, true},
        {"a solo after the colour", [&] { model().toggleTrackSolo(1); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        watch.start();
        step.change();
        // Qt only schedules a repaint when a widget asks for one, so the events have to be worked
        // off before paints are counted.
        orvel::testing::RepaintWatch::settle();
        // Only whether the lane painted is compared. How many paints one change takes is left
        // open.
        EXPECT_EQ(watch.paints(lane.get()) > 0, step.repaints);
        matchesAFreshLane();
    }
    lane->setParent(nullptr); // the fixture owns it
}

TEST_F(VelocityLaneViewTest, PassesOverEditsItsViewDoesNotShowAndRepaintsForTheNextThatItDoes)
{
    // A fourth note far to the right, outside the lane's 800 points.
    NoteEvent far = note(96'000, 480, 66);
    far.velocity = 80;
    MusicDocument twoTracks = model().document();
    twoTracks.tracks[0].notes.append(far);
    model().setDocument(twoTracks);
    QWidget window;
    showInWindow(window);
    orvel::testing::RepaintWatch watch;
    watch.watch({lane.get()});
    const auto matchesAFreshLane = [&] { expectSameAsAFreshLane(window); };
    // Turns a change to one note into a step to be run later. The note is fetched by index when
    // the step runs, so it carries the edits of earlier steps. Index and change are captured by
    // value because this call's parameters are gone by then.
    const auto edit = [&](qsizetype index, const std::function<void(NoteEvent &)> &change) {
        return [&, index, change] {
            NoteEvent edited = model().document().tracks[0].notes[index];
            change(edited);
            model().updateNote(edited, 0);
        };
    };
    struct Step {
        const char *what;
        std::function<void()> change;
        bool repaints;
    };
    // Six ticks make a point, so tick 48,000 (x = 8,000) and tick 60,000 (x = 10,000) are outside
    // the 800 points shown, while 2,880 (x = 480) is inside.
    const QList<Step> steps{
        {"the track transposed", [&] {
             model().selectAllNotes();
             // Selecting the notes may repaint the lane in its own right. Those paints are worked
             // off and the watch is started again, so that only the transpose is measured.
             orvel::testing::RepaintWatch::settle();
             watch.start();
             // Transposing alters pitches alone, and the bars stand for time and velocity.
             model().transposeSelectedNotes(1);
         }, false},
        {"the transpose undone", [&] { model().undo(); }, false},
        {"a velocity outside the view", edit(3, [](NoteEvent &n) { n.velocity = 20; }), false},
        {"a note moved and lengthened outside the view",
         edit(3, [](NoteEvent &n) { n.tick = 48'000; n.duration = 960; }), false},
        {"a velocity in the view, after those", edit(1, [](NoteEvent &n) { n.velocity = 30; }), true},
        {"a note moved into the view", edit(3, [](NoteEvent &n) { n.tick = 2'880; }), true},
        {"a note moved out of the view", edit(0, [](NoteEvent &n) { n.tick = 60'000; }), true},
        {"a note removed outside the view",
         [&] { model().deleteNotes({model().document().tracks[0].notes[0].id}); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        watch.start();
        step.change();
        orvel::testing::RepaintWatch::settle();
        EXPECT_EQ(watch.paints(lane.get()) > 0, step.repaints);
        matchesAFreshLane();
    }
    lane->setParent(nullptr); // the fixture owns it
}

} // namespace
} // namespace orvel::test
