// A lane paints from the picture it keeps of its notes: after edits, tints,
// playhead steps, scrolling, zooming and a change of look its window shows
// exactly what a lane made anew shows, and an edit repaints only what it
// changed.
#include "editor/ui/arrangement/track_lane_binding.h"
#include "editor/ui/arrangement/track_lane_view.h"
#include "editor/ui/canvas/canvas_fixture.h"

#include "base/ui/hex_color.h"
#include "base/ui/studio_look.h"

#include <QPaintEvent>
#include <QScreen>

#include <functional>

namespace orvel::test {
namespace {

// Records where it was asked to paint.
class StretchRecordingLane : public TrackLaneView {
  public:
    using TrackLaneView::TrackLaneView;
    // Paints add up here across events until show() clears it, so a test reads the union of what
    // was repainted since its lane was first shown.
    QRegion painted;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        TrackLaneView::paintEvent(event);
    }
};

constexpr int kLaneWidth = 600;
constexpr int kLaneHeight = 84;

// Dense enough that bodies overlap along and across rows and the batches
// they are filled in meet on shared edge pixels.
NoteList denseLaneNotes()
{
    // Notes start every 50 ticks and last 120 to 240, so each one reaches past the start of at
    // least the next two. As 7 and 13 share no factor, any 13 notes in a row take each pitch from
    // 60 to 72 once.
    NoteList notes;
    for (int i = 0; i < 400; ++i)
        notes.append(NoteEvent(int64_t(i) * 50, 120 + (i % 4) * 40, 60 + (i * 7) % 13));
    return notes;
}

TrackLaneView::State laneStateAt(double pointsPerBeat, double scroll = 0)
{
    TrackLaneView::State state;
    state.color = colorFromHex(QStringLiteral("#336699"));
    // The mapping counts pixels per tick, with 480 ticks to the beat. At 32 points a beat, 15
    // ticks make a pixel and the 600 pixels span 9,000 ticks; at 4 points, 120 ticks make a pixel
    // and all 400 notes start within the first 167.
    state.mapping = {pointsPerBeat / 480.0, scroll};
    state.timeSignatures = {TimeSignatureEvent{0, 4, 4}};
    return state;
}

void settleLanes()
{
    // One round may not be enough, since handling an event can post another, such as a repaint.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What the window shows, as its last paints left it.
QImage onScreen(QWidget &window)
{
    // The pixels are read back from the screen. QWidget::grab() would paint the lane again and so
    // hide a stretch that an edit should have repainted but left stale. RGB32 leaves alpha out of
    // the comparison.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What a lane made now for these notes, state and playhead shows.
QImage laneMadeAnew(const TrackLaneView::State &state, const NoteList &notes, int64_t playhead)
{
    QWidget window;
    window.resize(kLaneWidth, kLaneHeight);
    // The window owns the lane and deletes it on return, so no picture kept by one call can reach
    // the next. The lane gets everything before it is shown, so it never has to follow a change.
    auto *lane = new TrackLaneView(&window);
    lane->setGeometry(0, 0, kLaneWidth, kLaneHeight);
    lane->setState(state);
    lane->setNotes(notes);
    lane->setPlayheadTick(playhead);
    window.show();
    settleLanes();
    return onScreen(window);
}

int pixelsDiffering(const QImage &a, const QImage &b)
{
    // Pictures of different sizes can't be compared pixel by pixel, so every pixel of the first
    // counts as differing.
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The count goes up only where pixels differ, and only the first five are reported one
            // by one; the rest are still counted for the result.
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ < 5)
                ADD_FAILURE() << "differs at " << x << "," << y;
        }
    }
    return differing;
}

class TrackLaneViewTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_host.resize(kLaneWidth, kLaneHeight);
        m_lane = new StretchRecordingLane(&m_host);
        m_lane->setGeometry(0, 0, kLaneWidth, kLaneHeight);
    }
    void show(const TrackLaneView::State &state, const NoteList &notes)
    {
        m_lane->setState(state);
        m_lane->setNotes(notes);
        m_host.show();
        settle();
        // Without a picture kept from the first paint, the changes that follow would not test how
        // a kept one is brought up to date.
        ASSERT_TRUE(m_lane->hasPicture());
        // The first showing paints the whole lane. Dropping that record leaves only the repaints
        // the test itself causes.
        m_lane->painted = QRegion();
    }

    QWidget m_host;
    StretchRecordingLane *m_lane = nullptr;
};

TEST_F(TrackLaneViewTest, EditsShowWhatALaneOfTheEditedNotesShows)
{
    struct Case
    {
        const char *what;
        std::function<void(NoteList &)> edit;
    };
    // The edits build on one another: note 60 leaves and comes back, and note 80 returns from tick
    // 2^62 to 4,000, where it began. Removing a note comes last because it shifts the index of
    // every later one. Tick 40,000 lies at x 2,667 at 32 points a beat, past the lane's edge, but
    // at x 333 at 4 points.
    const QList<Case> cases{
        {"a note later past its neighbours", [](NoteList &n) { n[40].tick += 700; }},
        {"a note to the start", [](NoteList &n) { n[100].tick = 0; }},
        {"a pitch inside the range", [](NoteList &n) { n[10].pitch = 66; }},
        {"a note out of sight", [](NoteList &n) { n[60].tick = 40'000; }},
        {"a note into sight", [](NoteList &n) { n[60].tick = 1'000; }},
        {"a note to the last ticks", [](NoteList &n) { n[80].tick = int64_t(1) << 62; }},
        {"a note back from there", [](NoteList &n) { n[80].tick = 4'000; }},
        {"a longer note", [](NoteList &n) { n[30].duration = 3'000; }},
        {"two notes at once", [](NoteList &n) { n[5].tick += 90; n[200].pitch = 61; }},
        {"a new highest pitch", [](NoteList &n) { n[70].pitch = 90; }},
        {"many notes", [](NoteList &n) { for (qsizetype i = 0; i < 100; ++i) n[i].tick += 25; }},
        {"one note less", [](NoteList &n) { n.removeAt(20); }},
    };
    for (double pointsPerBeat : {32.0, 4.0}) {
        const TrackLaneView::State state = laneStateAt(pointsPerBeat);
        // Each zoom starts from unedited notes, as the edits of the round before are still in its
        // list.
        NoteList notes = denseLaneNotes();
        show(state, notes);
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " at " << pointsPerBeat << " points per beat");
            c.edit(notes);
            m_lane->setNotes(notes);
            settle();
            // Comparing after every edit ties a difference to the edit that caused it, before a
            // later one can paint over it.
            EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(state, notes, 0)), 0);
        }
    }
}

TEST_F(TrackLaneViewTest, AnEditRepaintsTheStretchItChangedAndALyricNothing)
{
    NoteList notes = denseLaneNotes();
    show(laneStateAt(32), notes);

    // Only the lyric changes, and the lane's picture does not depend on it, so not even an
    // empty-looking repaint is accepted.
    notes[5].lyric = QStringLiteral("か");
    m_lane->setNotes(notes);
    settle();
    EXPECT_TRUE(m_lane->painted.isEmpty());

    // Note 20 sits at x 66.7; it moves one sixteenth later, to x 74.7.
    notes[20].tick += 120;
    m_lane->setNotes(notes);
    settle();
    const QRect painted = m_lane->painted.boundingRect();
    ASSERT_FALSE(painted.isEmpty());
    // The upper bound of 150 pixels fails a lane that repaints itself whole. The two bounds after
    // it fail one that repaints too little: the region must reach from the note's old start at
    // 66.7 to its new one at 74.7.
    EXPECT_LT(painted.width(), kLaneWidth / 4) << painted.x() << "+" << painted.width();
    EXPECT_LE(painted.left(), 66);
    EXPECT_GE(painted.right(), 75);
    EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(laneStateAt(32), notes, 0)), 0);
}

TEST_F(TrackLaneViewTest, TintsPlayheadScrollZoomAndLookPaintAsALaneMadeAnew)
{
    const NoteList notes = denseLaneNotes();
    TrackLaneView::State state = laneStateAt(32);
    show(state, notes);
    struct Case
    {
        const char *what;
        std::function<void(TrackLaneView::State &)> change;
        int64_t playhead = 0;
        bool keepsPicture = false;
    };
    // State carries over from case to case: the lane stays muted until "heard again", and stays
    // selected and scrolled once it is. The cases that keep the picture come first, so each of
    // them finds one to keep. Those that leave keepsPicture out expect it to be dropped.
    const QList<Case> cases{
        {"muted", [](TrackLaneView::State &s) { s.audible = false; }, 0, true},
        {"playhead inside, muted", [](TrackLaneView::State &) {}, 2'000, true},
        {"heard again, playhead moved", [](TrackLaneView::State &s) { s.audible = true; }, 2'040, true},
        {"playhead in the left corner", [](TrackLaneView::State &) {}, 60, true},
        {"selected", [](TrackLaneView::State &s) { s.isSelected = true; }, 2'040},
        {"scrolled", [](TrackLaneView::State &s) { s.mapping.scrollX = 333; }, 7'000},
        {"zoomed", [](TrackLaneView::State &s) { s.mapping.pixelsPerTick = 4.0 / 480.0; }, 7'000},
        {"recoloured", [](TrackLaneView::State &s) { s.color = colorFromHex(QStringLiteral("#993333")); }, 7'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(state);
        m_lane->setState(state);
        m_lane->setPlayheadTick(c.playhead);
        // A tint or a playhead step paints over the picture it keeps; the
        // rest draws it again.
        EXPECT_EQ(m_lane->hasPicture(), c.keepsPicture);
        // hasPicture() is asked before this call because the paints run here draw a dropped
        // picture again, and the answer would then be true in every case.
        settle();
        EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(state, notes, c.playhead)), 0);
    }

    // The light look: the playhead and the outline take its colours.
    StudioLook::setAppearance(Appearance::Light);
    // The lane made for comparison is created after the switch, so it knows only the light look,
    // while the shown lane has to follow the change.
    settle();
    EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(state, notes, 7'000)), 0);
}

// The lane heard, with the veil of a track not heard laid over its middle
// as a lane not heard lays it: over the notes and the playhead.
QImage heardUnderAVeil(TrackLaneView::State state, const NoteList &notes, int64_t playhead)
{
    // The state is a copy, so the caller's lane stays muted.
    state.audible = true;
    QImage image = laneMadeAnew(state, notes, playhead);
    QPainter painter(&image);
    // Half-opaque black halves each colour channel. The veil and the returned picture leave out 10
    // pixels at either side, where this simple rectangle does not stand for what the lane paints.
    painter.fillRect(QRect(10, 0, kLaneWidth - 20, kLaneHeight), QColor::fromRgbF(0, 0, 0, 0.5f));
    return image.copy(10, 0, kLaneWidth - 20, kLaneHeight);
}

TEST_F(TrackLaneViewTest, ALaneNotHeardLaysItsVeiledPictureAndFollowsItsNotesAndPlayhead)
{
    NoteList notes = denseLaneNotes();
    TrackLaneView::State state = laneStateAt(32);
    show(state, notes);
    struct Case
    {
        const char *what;
        std::function<void(TrackLaneView::State &, NoteList &)> change;
        int64_t playhead = 0;
    };
    // The first case mutes the lane and no later one undoes it, so all run under the veil. Tick
    // 8,950 lies at x 596.7, in the right 10 pixels that only the whole-width comparison covers.
    const QList<Case> cases{
        {"muted, playhead at the start", [](TrackLaneView::State &s, NoteList &) { s.audible = false; }, 0},
        {"playhead in the middle", [](TrackLaneView::State &, NoteList &) {}, 2'000},
        {"playhead one step on", [](TrackLaneView::State &, NoteList &) {}, 2'040},
        {"a note moved", [](TrackLaneView::State &, NoteList &n) { n[40].tick += 700; }, 2'040},
        {"many notes moved", [](TrackLaneView::State &, NoteList &n) {
             // Raising the first 100 notes by a semitone also makes 73 the highest pitch instead
             // of 72, so the range of pitches grows along with the edit.
             for (qsizetype i = 0; i < 100; ++i)
                 n[i].pitch += 1;
         }, 2'040},
        {"playhead in the right corner", [](TrackLaneView::State &, NoteList &) {}, 8'950},
        {"scrolled", [](TrackLaneView::State &s, NoteList &) { s.mapping.scrollX = 333; }, 7'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(state, notes);
        m_lane->setState(state);
        m_lane->setNotes(notes);
        m_lane->setPlayheadTick(c.playhead);
        settle();
        // Equal pixels alone would not show that a veiled picture is in use, so this is asked
        // separately.
        EXPECT_TRUE(m_lane->hasVeiledPicture());
        const QImage shown = onScreen(m_host);
        // A fresh muted lane runs the same veil code and could share its mistakes, so the middle
        // is first checked against a heard lane darkened by hand. The comparison after it covers
        // the full width, sides included.
        EXPECT_EQ(pixelsDiffering(shown.copy(10, 0, kLaneWidth - 20, kLaneHeight),
                                  heardUnderAVeil(state, notes, c.playhead)),
                  0);
        EXPECT_EQ(pixelsDiffering(shown, laneMadeAnew(state, notes, c.playhead)), 0);
    }

    // The current track's outline lies over the veil, in either look.
    state.isSelected = true;
    // From here only a fresh lane serves as reference: a veil laid by hand over a selected lane
    // would darken the outline too. Scroll 333 and playhead 7,000 remain from the last case.
    m_lane->setState(state);
    settle();
    EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(state, notes, 7'000)), 0);
    StudioLook::setAppearance(Appearance::Light);
    settle();
    EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(state, notes, 7'000)), 0);

    // Heard again, the lane shows its notes unveiled.
    state.audible = true;
    // The veil has to go while the notes, scroll, selection and light look stay as they were.
    m_lane->setState(state);
    settle();
    EXPECT_EQ(pixelsDiffering(onScreen(m_host), laneMadeAnew(state, notes, 7'000)), 0);
}

} // namespace
} // namespace orvel::test
