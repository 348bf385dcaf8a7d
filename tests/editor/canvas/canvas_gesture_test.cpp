/*
 * Drives a CanvasGesture with made-up pointer input and reads the outcome from the editor model. A
 * test first sets the tool, edit mode and selection on the model, then calls press, drag and
 * release in that order, looking at the gesture's state in between. Changes to the song show up in
 * the current track's notes and on the undo stack, while pitch, placement and lyric reports come
 * through callbacks that fill lists. One point is 6 ticks, so a pointer at x 100 stands at tick
 * 600.
 */
#include "editor/canvas/canvas_gesture.h"

#include "editor/editor_fixture.h"
#include "editor/canvas/resize_popup_text.h"

#include <functional>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;
using State = CanvasGesture::State;

// 80 points per beat at 480 ppq (1/6 point per tick, a sixteenth grid of 20
// points), 14-point rows: pitch 60's row spans y 938...952.
constexpr double kRow60 = 945;
// (127 - 62) × 14 + 7, the middle of the row two above pitch 60.
constexpr double kRow62 = 917;

// Holds one gesture on a song of two notes, a and b, that overlap neither in time nor in pitch, so
// a hit on one cannot be mistaken for the other.
class CanvasGestureTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        a = note(480, 480, 60); // x 80...160
        b = note(1440, 480, 62); // x 240...320
        model().setDocument(song({track({a, b})}));
        gesture.setModel(&model());
        gesture.onPitchChanged = [this](int pitch) { reportedPitches.append(pitch); };
        gesture.onNotePlaced = [this](int pitch) { placedPitches.append(pitch); };
        gesture.onEditLyric = [this](const NoteEvent &n) { lyricNotes.append(n.id); };
    }

    // A left-button event; a click count of 2 stands for a double click.
    static CanvasInput at(QPointF point, Qt::KeyboardModifiers modifiers = {}, int clicks = 1)
    {
        return {point, Qt::LeftButton, modifiers, clicks};
    }

    QStringList undoLabels() const
    {
        QStringList labels;
        for (const UndoEntry &entry : m_model->undoStack())
            labels.append(entry.label);
        return labels;
    }

    // Notes of the current track only, in song order: a note placed before a comes first.
    QList<NoteEvent> notes() { return model().currentTrack().notes.toList(); }

    // Looks a note up by id, so it is found again after a move. Comparing the result with a note
    // also fails when the note is gone, because an empty optional equals no value.
    std::optional<NoteEvent> find(const QUuid &id)
    {
        for (const NoteEvent &n : notes())
            if (n.id == id)
                return n;
        return std::nullopt;
    }

    NoteEvent a;
    NoteEvent b;
    CanvasGesture gesture;
    QList<int> reportedPitches;
    QList<int> placedPitches;
    QList<QUuid> lyricNotes;
};

TEST_F(CanvasGestureTest, EachStatesPressDragAndRelease)
{
    struct Case
    {
        const char *what;
        PianoRollTool tool;
        QPointF press;
        QList<QPointF> drags;
        // The state right after the press, before any drag; after the release it has to be Idle in
        // each case.
        State afterPress;
        QStringList undo;
        std::function<void()> check;
    };
    // The eraser and scissors act on the press itself and leave the state Idle. The eraser still
    // deletes while dragged: a goes at the press, b when the pointer reaches x 260, and each is an
    // undo step of its own.
    const Case cases[] = {
        {"arrow band", PianoRollTool::Arrow, {20, kRow60}, {{100, 930}, {200, 930}}, State::Banding, {},
         [this] {
             // The band covers y 930 to 945. It cuts into a's row, which starts at 938, and stays
             // below b's, which ends at 924.
             EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});
             EXPECT_EQ(find(a.id)->tick, 480);
         }},
        {"arrow move", PianoRollTool::Arrow, {100, kRow60}, {{120, kRow60}, {140, 931}}, State::Moving,
         {CanvasGesture::moveLabel()},
         [this] {
             // Grabbed 120 ticks into the note: the start lands on the grid at 720.
             EXPECT_EQ(find(a.id)->tick, 720);
             // y 931 is 66.5 rows down, so inside row 66, and 127 - 66 is 61.
             EXPECT_EQ(find(a.id)->pitch, 61);
             EXPECT_EQ(find(a.id)->duration, 480);
             // The press reports the grabbed pitch. The first drag stays on that row and adds
             // nothing; only the change to 61 is reported again.
             EXPECT_EQ(reportedPitches, (QList<int>{60, 61}));
             EXPECT_TRUE(model().isDirty());
         }},
        {"arrow resize", PianoRollTool::Arrow, {158, kRow60}, {{190, kRow60}, {205, kRow60}}, State::Resizing,
         {CanvasGesture::resizeLabel()},
         [this] {
             EXPECT_EQ(find(a.id)->tick, 480);
             // x 205 is tick 1230, which snaps to 1200; less the start at 480 that leaves 720.
             EXPECT_EQ(find(a.id)->duration, 720);
         }},
        {"pencil click", PianoRollTool::Pencil, {30, kRow60}, {}, State::Armed, {QStringLiteral("編集")},
         [this] {
             ASSERT_EQ(notes().size(), 3);
             const NoteEvent placed = notes().first();
             // x 30 is tick 180, and the start goes down to the grid line at 120.
             EXPECT_EQ(placed.tick, 120);
             EXPECT_EQ(placed.pitch, 60);
             EXPECT_EQ(placed.duration, 480);
             EXPECT_EQ(placedPitches, QList<int>{60});
             EXPECT_FALSE(model().selectedNoteIDs().contains(placed.id));
         }},
        {"pencil jitter under 4 points", PianoRollTool::Pencil, {30, kRow60}, {{33, kRow60}}, State::Armed,
         {QStringLiteral("編集")}, [this] { EXPECT_EQ(notes().size(), 3); }},
        {"pencil drag of 4 points bands", PianoRollTool::Pencil, {30, kRow60}, {{34, kRow60}, {90, kRow60 + 2}},
         State::Armed, {},
         [this] {
             EXPECT_EQ(notes().size(), 2);
             // A drag of 4 points turns the armed pencil into a band, so no note is placed. The
             // band from x 30 to 90 reaches a, which begins at 80.
             EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});
         }},
        {"pencil on a note moves it", PianoRollTool::Pencil, {100, kRow60}, {{160, kRow60}}, State::Moving,
         {CanvasGesture::moveLabel()}, [this] { EXPECT_EQ(find(a.id)->tick, 840); }},
        {"eraser press and drag", PianoRollTool::Eraser, {100, kRow60}, {{200, kRow62}, {260, kRow62}}, State::Idle,
         {QStringLiteral("編集"), QStringLiteral("編集")}, [this] { EXPECT_TRUE(notes().isEmpty()); }},
        {"scissors on the start", PianoRollTool::Scissors, {80, kRow60}, {}, State::Idle, {},
         [this] { EXPECT_EQ(notes().size(), 2); }},
        {"scissors inside, off the grid", PianoRollTool::Scissors, {101, kRow60}, {{140, kRow60}}, State::Idle,
         {QStringLiteral("編集")},
         [this] {
             // Two notes and one cut make three; dragging on to x 140 cuts nothing more.
             ASSERT_EQ(notes().size(), 3);
             // The cut ignores the grid: x 101 is tick 606, which is 126 ticks into the note.
             EXPECT_EQ(notes()[0].duration, 126);
             EXPECT_EQ(notes()[1].tick, 606);
             EXPECT_EQ(notes()[1].lyric, a.lyric);
             EXPECT_NE(notes()[1].id, a.id);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one model, so the song, selection, undo stack and dirty flag are put
        // back each time. Otherwise a step or a dirty mark left by an earlier case would count for
        // this one.
        model().setDocument(song({track({a, b})}));
        model().setSelectedNoteIDs({});
        model().resetUndoHistory();
        model().setIsDirty(false);
        reportedPitches.clear();
        placedPitches.clear();
        model().setCurrentTool(c.tool);

        gesture.press(at(c.press));
        EXPECT_EQ(gesture.state(), c.afterPress);
        for (const QPointF &p : c.drags)
            gesture.drag(at(p));
        gesture.release();
        EXPECT_EQ(gesture.state(), State::Idle);
        EXPECT_FALSE(gesture.selectionRect());
        EXPECT_EQ(undoLabels(), c.undo);
        c.check();
    }
}

// An undo from elsewhere (the AI channel) during a drag puts the song back
// under the user's hand: the drag's step ends there and the rest of the
// drag records its own, so undoing the AI's step before the drag never
// takes the rest of the drag back with it.
TEST_F(CanvasGestureTest, AnUndoDuringADragEndsItsStep)
{
    // Starts at x 400, away from both drags, so its presence shows whether the AI's step is still
    // in force.
    const NoteEvent added = note(2400, 480, 64);
    const struct {
        const char *what;
        QPointF press;
        QList<QPointF> before;
        QList<QPointF> after;
        QString label;
        std::function<void()> check;
    } cases[] = {
        {"move", {100, kRow60}, {{120, kRow60}}, {{140, kRow60}, {160, kRow60}}, CanvasGesture::moveLabel(),
         [this] { EXPECT_EQ(find(a.id)->tick, 840); }},
        {"resize", {158, kRow60}, {{190, kRow60}}, {{205, kRow60}}, CanvasGesture::resizeLabel(),
         [this] { EXPECT_EQ(find(a.id)->duration, 720); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        model().setDocument(song({track({a, b})}));
        model().resetUndoHistory();
        model().setSelectedNoteIDs({});
        model().setCurrentTool(PianoRollTool::Arrow);
        model().performDocumentEdit(QStringLiteral("AI step"), song({track({a, b, added})}));

        gesture.press(at(c.press));
        for (const QPointF &p : c.before)
            gesture.drag(at(p));
        // The drag records its step while it is still running, so the undo below takes back the
        // drag so far and not the AI's edit.
        ASSERT_EQ(undoLabels(), (QStringList{QStringLiteral("AI step"), c.label}));
        model().undo(); // the drag's step so far, undone by the AI channel
        EXPECT_EQ(find(a.id), a);
        // The drag goes on from the original grab point: x 160 is tick 960, less the 120 grabbed
        // into the note, which gives 840 as if nothing had been undone.
        for (const QPointF &p : c.after)
            gesture.drag(at(p));
        gesture.release();

        // The labels read as before, but the second entry is a new step, holding only what was
        // dragged after the undo.
        EXPECT_EQ(undoLabels(), (QStringList{QStringLiteral("AI step"), c.label}))
            << "the rest of the drag is a step of its own";
        c.check();
        model().undo();
        EXPECT_EQ(find(a.id), a);
        EXPECT_TRUE(find(added.id)) << "the AI's step is still there";
        model().undo();
        EXPECT_FALSE(find(added.id));
        EXPECT_EQ(find(a.id), a);
    }
}

TEST_F(CanvasGestureTest, ABandShowsItsRectangleAndAutoscrollsWhileItRuns)
{
    gesture.press(at({300, 900}));
    EXPECT_EQ(gesture.selectionRect(), QRectF(300, 900, 0, 0));
    EXPECT_TRUE(gesture.wantsAutoScroll());
    gesture.drag(at({200, 950}));
    // Drawn down and to the left; the rectangle is still given by its top left corner and a
    // positive size.
    EXPECT_EQ(gesture.selectionRect(), QRectF(200, 900, 100, 50));
    // x 200 to 300 reaches into b, which starts at 240, and stays clear of a, which ends at 160.
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{b.id});
    gesture.release();
    EXPECT_FALSE(gesture.wantsAutoScroll());
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{b.id});
}

TEST_F(CanvasGestureTest, PressThatNeverMovesRecordsNothing)
{
    model().setIsDirty(false);
    // One press on the body of a and one in its resize zone, so both the move and the resize are
    // tried without a drag.
    for (const QPointF p : {QPointF(100, kRow60), QPointF(158, kRow60)}) {
        gesture.press(at(p));
        gesture.release();
    }
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(notes(), (QList<NoteEvent>{a, b}));
}

TEST_F(CanvasGestureTest, GrabWithAndWithoutShift)
{
    // Without Shift a selected note keeps the whole selection, and both move.
    model().setSelectedNoteIDs({a.id, b.id});
    gesture.press(at({100, kRow60}));
    EXPECT_EQ(model().selectedNoteIDs(), (QSet<QUuid>{a.id, b.id}));
    gesture.drag(at({140, kRow60}));
    gesture.release();
    EXPECT_EQ(find(a.id)->tick, 720);
    // b moves by the same 240 ticks as the grabbed note, from 1440 to 1680.
    EXPECT_EQ(find(b.id)->tick, 1680);

    // Shift on a selected note's resize zone deselects it and resizes nothing;
    // the drag moves what stays selected, anchored on the first of them.
    model().setDocument(song({track({a, b})}));
    model().setSelectedNoteIDs({a.id, b.id});
    gesture.press(at({158, kRow60}, Qt::ShiftModifier));
    EXPECT_EQ(gesture.state(), State::Moving);
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{b.id});
    // 40 points further right is 240 ticks, and b, the only note still selected, moves by them
    // although the press was on a.
    gesture.drag(at({198, kRow60}, Qt::ShiftModifier));
    gesture.release();
    EXPECT_EQ(find(a.id)->tick, 480);
    EXPECT_EQ(find(a.id)->duration, 480);
    EXPECT_EQ(find(b.id)->tick, 1680);

    // Shift on an unselected note adds it.
    model().setSelectedNoteIDs({b.id});
    gesture.press(at({100, kRow60}, Qt::ShiftModifier));
    gesture.release();
    EXPECT_EQ(model().selectedNoteIDs(), (QSet<QUuid>{a.id, b.id}));
}

TEST_F(CanvasGestureTest, ShiftResizeIsUnsnappedButAtLeastOneGridUnit)
{
    gesture.press(at({158, kRow60}));
    ASSERT_EQ(gesture.state(), State::Resizing);
    // With Shift the end goes exactly to the pointer: x 170 is tick 1020, and 1020 - 480 is 540,
    // which is off the grid.
    gesture.drag(at({170, kRow60}, Qt::ShiftModifier));
    EXPECT_EQ(find(a.id)->duration, 540);
    // The popup text is made from the new length and the length before the drag.
    EXPECT_EQ(gesture.resizePopupText(), resizePopupText(540, 480));
    EXPECT_EQ(gesture.resizingNote()->duration, 540);
    // x 85 would leave 30 ticks, so the length is held at one grid unit of 120.
    gesture.drag(at({85, kRow60}, Qt::ShiftModifier));
    EXPECT_EQ(find(a.id)->duration, 120);
    // Without Shift the same floor holds, even with the pointer left of the note's start.
    gesture.drag(at({10, kRow60}));
    EXPECT_EQ(find(a.id)->duration, 120);
    gesture.release();
    // Three drags in one gesture leave a single step, so one undo returns to the length before the
    // press.
    EXPECT_EQ(undoLabels(), QStringList{CanvasGesture::resizeLabel()});
    EXPECT_FALSE(gesture.resizePopupText());
    model().undo();
    EXPECT_EQ(find(a.id)->duration, 480);
}

TEST_F(CanvasGestureTest, DoubleClickEditsTheLyricOfTheNoteAndStartsNoGesture)
{
    model().setCurrentTool(PianoRollTool::Pencil);
    gesture.press(at({100, kRow60}, {}, 2));
    EXPECT_EQ(gesture.state(), State::Idle);
    // On empty space a double click neither asks for a lyric nor places a note, although the
    // pencil is chosen.
    gesture.press(at({20, kRow60}, {}, 2));
    gesture.release();
    EXPECT_EQ(lyricNotes, QList<QUuid>{a.id});
    EXPECT_EQ(notes().size(), 2);
}

TEST_F(CanvasGestureTest, NothingWhileTheEditorsPopoverIsOpenOrWithoutAModel)
{
    model().setEditorPopoverOpen(true);
    gesture.press(at({100, kRow60}));
    gesture.drag(at({200, kRow60}));
    gesture.release();
    EXPECT_EQ(find(a.id)->tick, 480);
    EXPECT_TRUE(model().undoStack().isEmpty());

    // A gesture that was given no model ignores input and stays Idle.
    CanvasGesture bare;
    bare.press(at({100, kRow60}));
    bare.drag(at({200, kRow60}));
    bare.release();
    EXPECT_EQ(bare.state(), State::Idle);
}

TEST_F(CanvasGestureTest, BrushWritesTheRowCentresPitchAndBreaksOffTheCanvas)
{
    PitchCurve curve;
    curve.frequencies = QList<float>(1000, 220.0f);
    model().setEditedPitchCurve(curve);
    model().setF0EditMode(true);
    // The canvas is 128 rows high; the brush needs these bounds to tell that y -1 lies outside.
    gesture.setCanvasSize({2000, 14 * 128});

    gesture.press(at({100, 7}));
    EXPECT_EQ(gesture.state(), State::Brushing);
    EXPECT_EQ(model().f0LastBrushPitch(), 127.0);
    EXPECT_TRUE(model().f0BrushDragInProgress());
    gesture.drag(at({110, 21}));
    EXPECT_EQ(model().f0LastBrushPitch(), 126.0);
    // Off the canvas the last pitch and time are both forgotten, so no earlier point is left to
    // join a later one to.
    gesture.drag(at({110, -1}));
    EXPECT_FALSE(model().f0LastBrushPitch());
    EXPECT_FALSE(model().f0LastBrushSec());
    gesture.release();
    EXPECT_FALSE(model().f0BrushDragInProgress());
    // The whole stroke is one step, including the part that left the canvas.
    EXPECT_EQ(undoLabels(), QStringList{QStringLiteral("F0 / F0 ブラシ")});
    EXPECT_NE(model().editedPitchCurve()->frequencies, curve.frequencies);
}

TEST_F(CanvasGestureTest, F0ModeSelectsWithModifiersInsteadOfBrushing)
{
    model().setEditedPitchCurve(PitchCurve{});
    model().setF0EditMode(true);
    model().setSelectedNoteIDs({b.id});
    struct Case
    {
        const char *what;
        QPointF press;
        Qt::KeyboardModifiers modifiers;
        QSet<QUuid> selection;
        State state;
    };
    const Case cases[] = {
        {"Shift toggles a note", {100, kRow60}, Qt::ShiftModifier, {a.id, b.id}, State::Idle},
        {"Ctrl makes it the selection", {100, kRow60}, Qt::ControlModifier, {a.id}, State::Idle},
        {"Shift on empty space keeps it", {20, kRow60}, Qt::ShiftModifier, {b.id}, State::Idle},
        {"Ctrl on empty space clears it and bands", {20, kRow60}, Qt::ControlModifier, {}, State::Banding},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from b alone, so what the press adds, replaces, keeps or clears can be
        // told apart.
        model().setSelectedNoteIDs({b.id});
        gesture.press(at(c.press, c.modifiers));
        EXPECT_EQ(model().selectedNoteIDs(), c.selection);
        EXPECT_EQ(gesture.state(), c.state);
        gesture.release();
    }
    gesture.press(at({20, 930}, Qt::ControlModifier));
    // The modifier matters only at the press: this drag carries none and still extends the band.
    gesture.drag(at({100, 950}));
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});
    gesture.release();
}

TEST_F(CanvasGestureTest, BoundaryIsGrabbedWithinTenPointsAndItsDragUndoesInOneStep)
{
    // At 120 bpm a second is two beats, 160 points: the boundary lies at x = 160.
    PhonemeList list;
    // Ten million time units make one second, so the two phonemes meet at 1 s.
    list.phonemes = {Phoneme{0, 10'000'000, QStringLiteral("a")}, Phoneme{10'000'000, 20'000'000, QStringLiteral("i")}};
    model().setPhonemes(list);
    model().setTimingEditMode(true);

    // 11 points from the boundary is too far, while 151 below is 9 away and grabs it. The presses
    // are at y 0, so no note has to lie under the pointer.
    gesture.press(at({171, 0}));
    EXPECT_EQ(gesture.state(), State::Idle);
    gesture.release();
    gesture.press(at({151, 0}));
    EXPECT_EQ(gesture.state(), State::Boundary);
    gesture.drag(at({180, 0}));
    gesture.drag(at({200, 0}));
    gesture.release();
    // The boundary goes to the pointer itself, not by the distance dragged: 200 / 160 is 1.25 s,
    // or 12'500'000 units.
    EXPECT_EQ(model().phonemes()->phonemes[1].startNS, 12'500'000);
    EXPECT_EQ(model().undoStack().size(), 1);
    EXPECT_EQ(undoLabels(), QStringList{CanvasGesture::boundaryLabel()});
    model().undo();
    EXPECT_EQ(model().phonemes(), list);
    // The notes are not touched in this mode.
    EXPECT_EQ(notes(), (QList<NoteEvent>{a, b}));
}

// On a track the take was not sung for, neither edit mode takes the press:
// the arrow tool moves this track's notes, and the take stays as sung.
TEST_F(CanvasGestureTest, OnAnotherTracksTakeThePressGoesToTheNotes)
{
    // The first track's only note is far to the right and an octave up, so a press that finds a
    // has searched the current track.
    model().setDocument(song({track({note(3840, 480, 72)}), track({a, b})}));
    model().setCurrentTrackIndex(1);
    // Ties the take to the first track while the second is the current one, which is the situation
    // under test.
    model().setPitchCurveTrackID(model().document().tracks[0].id);
    PitchCurve curve;
    curve.frequencies = QList<float>(1000, 220.0f);
    model().setEditedPitchCurve(curve);
    PhonemeList list;
    // The boundary at half a second lies at x 80, within reach of the press at 82. In timing mode
    // it would be grabbed if the take belonged to this track.
    list.phonemes = {Phoneme{0, 5'000'000, QStringLiteral("a")}, Phoneme{5'000'000, 20'000'000, QStringLiteral("i")}};
    model().setPhonemes(list);
    gesture.setCanvasSize({2000, 14 * 128});

    // One mode is on and the other off in each round, so each has to let the press through by
    // itself.
    for (const bool f0 : {true, false}) {
        SCOPED_TRACE(f0 ? "pitch-curve mode" : "timing mode");
        model().setF0EditMode(f0);
        model().setTimingEditMode(!f0);
        model().setSelectedNoteIDs({});
        // Note a starts at x 80, and a phoneme boundary lies there too.
        gesture.press(at({82, kRow60}));
        EXPECT_EQ(gesture.state(), State::Moving);
        EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});
        gesture.release();
    }
    // Neither round may leave a trace in the curve, the phonemes or the undo stack.
    EXPECT_EQ(model().editedPitchCurve()->frequencies, curve.frequencies);
    EXPECT_EQ(model().phonemes(), list);
    EXPECT_TRUE(model().undoStack().isEmpty());
}

} // namespace
} // namespace orvel
