/*
 * Drives a piano roll canvas with synthetic mouse, wheel, pinch, key and input method events, then
 * checks what reached the song model, the undo stack, the selection and the popups. The fixture
 * shows a host over a model holding two known notes, and its helpers turn song positions into
 * widget events for the canvas. A test sends a gesture, lets the fixture settle where a popup or
 * popover opens or closes, and reads the result back from the model or the canvas. Expected
 * numbers follow from one scale: 80 points are 480 ticks, so one point is 6 ticks and a grid step
 * of 20 points is 120 ticks.
 */
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/lyric_popover_editor.h"
#include "editor/ui/toolbar/tool_picker.h"

#include "base/ui/popover_frame.h"
#include "canvas_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

// 80 points per beat at 480 ppq, a sixteenth grid of 20 points; 14-point
// rows, pitch 60's row spans canvas y 938...952 and pitch 62's 910...924.
constexpr double kRow60 = 945;
constexpr double kRow62 = 917;

// The notes a and b keep the values they were created with, so after an edit they serve for their
// ids and the present state is read through find(). Both lie on the first track; the second track
// has a single note and is there for switching to.
class PianoRollCanvasInputTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        useJapanese();
        a = note(480, 480, 60, QStringLiteral("あ")); // x 80...160
        b = note(1440, 480, 62, QStringLiteral("い")); // x 240...320
        model().setDocument(song({track({a, b}), track({note(0, 480, 70)})}));
        // The history and the changed flag are cleared after the document is set, so that a test
        // counts just the steps and changes its own gestures cause.
        model().resetUndoHistory();
        model().setIsDirty(false);
        host = std::make_unique<PianoRollCanvasHost>(model());
        host->resize(820, 420);
        host->show();
        settle();
    }

    void TearDown() override
    {
        // The host was built on model(), so it goes first, before the base fixture takes down what
        // it set up.
        host.reset();
        settle();
        CanvasFixture::TearDown();
    }

    PianoRollCanvasView &canvas() { return *host->canvas(); }
    // Tests speak in canvas points, which stay fixed to the song; the widget wants points relative
    // to its visible corner. Subtracting the current origin makes a position such as kRow60 valid
    // however far the canvas is scrolled.
    QPointF local(QPointF canvasPoint) { return canvasPoint - canvas().origin(); }

    // Sends the event straight to the canvas with no hit test by the window system, so a point may
    // lie outside the visible part. The button argument is the one held during a move and the one
    // that changes in a press or release.
    void mouse(QEvent::Type type, QPointF canvasPoint, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF at = local(canvasPoint);
        // Qt reports the state after the event: a release leaves no button held, while a move has
        // a held button but names none as its cause.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, canvas().mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, modifiers);
        QApplication::sendEvent(&canvas(), &event);
    }
    void press(QPointF p, Qt::KeyboardModifiers m = {}) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, m); }
    void drag(QPointF p, Qt::KeyboardModifiers m = {}) { mouse(QEvent::MouseMove, p, Qt::LeftButton, m); }
    void release(QPointF p) { mouse(QEvent::MouseButtonRelease, p); }
    // Repeats the order in which Qt delivers a real double click: a full first click, then a
    // double click event in place of the second press. The first click therefore has its normal
    // effect with the current tool before the second one arrives.
    void doubleClick(QPointF p)
    {
        press(p);
        release(p);
        mouse(QEvent::MouseButtonDblClick, p);
        release(p);
        settle();
    }
    void rightClick(QPointF p) { mouse(QEvent::MouseButtonPress, p, Qt::RightButton); }

    // Goes to the canvas whether or not it has the focus; the way through the window's focus
    // widget has a test of its own.
    void key(int k, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(&canvas(), &event);
    }

    // Typed text as a keyboard with an input method delivers it.
    static void type(QWidget *field, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, {}, text);
        QApplication::sendEvent(field, &event);
    }

    QStringList undoLabels()
    {
        QStringList labels;
        for (const UndoEntry &entry : model().undoStack())
            labels.append(entry.label);
        return labels;
    }

    // Looks in the current track alone and returns a copy, or nullopt once the note is deleted.
    // After a switch to another track, notes of the first one are no longer found here.
    std::optional<NoteEvent> find(const QUuid &id)
    {
        for (const NoteEvent &n : model().currentTrack().notes)
            if (n.id == id)
                return n;
        return std::nullopt;
    }

    static QStringList titles(const QMenu *menu)
    {
        QStringList out;
        for (const QAction *action : menu->actions())
            out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    }

    // Searches depth first and returns the first action with exactly this text, or null. An entry
    // is compared before its submenu is entered, so a submenu's own title can be found too.
    static QAction *action(const QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu()) {
                // The qualified name is needed because the loop variable action hides the method.
                if (QAction *inner = PianoRollCanvasInputTest::action(action->menu(), text))
                    return inner;
            }
        }
        return nullptr;
    }

    NoteEvent a;
    NoteEvent b;
    std::unique_ptr<PianoRollCanvasHost> host;
};

// Runs each gesture on a fresh copy of the song and expects exactly one undo label from it,
// however many mouse moves it contains.
TEST_F(PianoRollCanvasInputTest, EachEditIsOneUndoStepAndMarksTheSongChanged)
{
    // One gesture: a press at from, a move to each point in drags, and a release at the last of
    // them, or at from when there are none. The label is the undo entry expected, and check looks
    // at the notes afterwards.
    struct Case
    {
        const char *what;
        PianoRollTool tool;
        QPointF from;
        QList<QPointF> drags;
        QString label;
        std::function<void()> check;
    };
    const QString edit = QStringLiteral("編集");
    // Resize takes hold at x 158, two points inside the right edge of a at 160. Dragging to 205
    // adds 47 points, or 282 ticks, to the length of 480; the 762 that gives lies nearest the grid
    // length 720. The split at x 101 cuts a in two, making three notes. The eraser is pressed on
    // empty space in row 62 and removes b when the drag reaches x 260.
    const Case cases[] = {
        {"move", PianoRollTool::Arrow, {100, kRow60}, {{110, kRow60}, {150, kRow62}}, QStringLiteral("音符を動かす"),
         [this] {
             // The drag covers 50 points, or 300 ticks, which would put the start at 780, off the
             // grid; the note is expected on the grid line at 720.
             EXPECT_EQ(find(a.id)->tick, 720);
             EXPECT_EQ(find(a.id)->pitch, 62);
         }},
        {"resize", PianoRollTool::Arrow, {158, kRow60}, {{180, kRow60}, {205, kRow60}},
         QStringLiteral("音符の長さを変更"), [this] { EXPECT_EQ(find(a.id)->duration, 720); }},
        {"pencil", PianoRollTool::Pencil, {30, kRow60}, {}, edit,
         [this] {
             ASSERT_EQ(model().currentTrack().notes.size(), 3);
             // x 30 is tick 180, inside the grid cell from 120 to 240, and the note starts where
             // the cell does. It is at index 0 because it comes before a, which starts at 480.
             EXPECT_EQ(model().currentTrack().notes.at(0).tick, 120);
         }},
        {"split", PianoRollTool::Scissors, {101, kRow60}, {}, edit,
         [this] { EXPECT_EQ(model().currentTrack().notes.size(), 3); }},
        {"eraser drag", PianoRollTool::Eraser, {20, kRow62}, {{260, kRow62}}, edit,
         [this] { EXPECT_FALSE(find(b.id)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        model().setDocument(song({track({a, b})}));
        model().resetUndoHistory();
        model().setIsDirty(false);
        model().setCurrentTool(c.tool);
        QList<int> pitches;
        // The lambda refers to the local list pitches, so the connection is cut before that list
        // goes out of scope at the end of the round.
        const auto connection =
            QObject::connect(&canvas(), &PianoRollCanvasView::pitchChanged, [&](int pitch) { pitches.append(pitch); });
        press(c.from);
        for (const QPointF &p : c.drags)
            drag(p);
        release(c.drags.isEmpty() ? c.from : c.drags.last());
        QObject::disconnect(connection);
        EXPECT_EQ(undoLabels(), QStringList{c.label});
        EXPECT_TRUE(model().isDirty());
        c.check();
        // The press and the first drag share row 60, yet 60 is reported once: the signal follows a
        // change of row, not each mouse event.
        if (QString(c.what) == QStringLiteral("move"))
            EXPECT_EQ(pitches, (QList<int>{60, 62}));
    }

    // A press that never moves changes nothing.
    model().setDocument(song({track({a, b})}));
    model().resetUndoHistory();
    model().setIsDirty(false);
    model().setCurrentTool(PianoRollTool::Arrow);
    press({100, kRow60});
    release({100, kRow60});
    // The click still selects the note, so this also shows that a selection is neither an undo
    // step nor a change to the song.
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});
}

// Of two overlapping notes at one pitch a click takes the one drawn on top:
// the later note in the track, also when the track is not stored in tick
// order (as a song file may hold it).
TEST_F(PianoRollCanvasInputTest, AClickTakesTheNoteDrawnOnTop)
{
    // Stored first but starting later, the short note (x 80...160) lies
    // within the long one (x 0...240), which is stored second.
    const NoteEvent shortNote = note(480, 480, 60);
    // 1440 ticks are 240 points, so a click at x 120 lies within both notes.
    const NoteEvent longNote = note(0, 1440, 60);
    model().setDocument(song({test::coloured({shortNote, longNote}, "#3060C0")}));
    // The case depends on the stored order surviving setDocument(). Were the notes sorted by tick,
    // the long one would come first and the test would no longer cover a track stored out of
    // order.
    ASSERT_EQ(model().currentTrack().notes.at(1).id, longNote.id);
    model().setCurrentTool(PianoRollTool::Arrow);

    press({120, kRow60});
    release({120, kRow60});
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{longNote.id});
    // The taken note, now orange, shows where the short one lies under it.
    const QColor shown = picture(canvas(), QRect(120, int(kRow60), 1, 1)).pixelColor(0, 0);
    // The colour given to the track, #3060C0, has red 48 and blue 192. Red above 220 with blue
    // below 130 can therefore not be that colour showing through.
    EXPECT_GT(shown.red(), 220) << test::describe(shown);
    EXPECT_LT(shown.blue(), 130) << test::describe(shown);
}

TEST_F(PianoRollCanvasInputTest, ABandPastTheEdgeAutoscrolls)
{
    // Points in this test are built from the origin at the moment of use, so in widget terms the
    // pointer stays at x 815 while the canvas moves beneath it.
    const double startX = canvas().origin().x();
    const double y = canvas().origin().y() + 200;
    press({canvas().origin().x() + 400, y});
    drag({canvas().origin().x() + 815, y});
    EXPECT_TRUE(canvas().isAutoScrolling());
    // The timer scrolls a few points a tick; however late its ticks come,
    // the canvas is soon past the first ten points.
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas().origin().x() > startX + 10; }, 30'000))
        << "scrolled to " << canvas().origin().x() << " from " << startX;
    ASSERT_TRUE(canvas().selectionRect());
    // The band follows the scrolled canvas under the still pointer.
    EXPECT_NEAR(canvas().selectionRect()->right(), canvas().origin().x() + 815, 0.5);
    release({canvas().origin().x() + 815, y});
    EXPECT_FALSE(canvas().isAutoScrolling());
    EXPECT_FALSE(canvas().selectionRect());
    const double stopped = canvas().origin().x();
    // Leaves time for a timer that was still running to fire; the exact comparison below would
    // then catch even a small scroll after the release.
    QTest::qWait(50);
    EXPECT_EQ(canvas().origin().x(), stopped);
}

TEST_F(PianoRollCanvasInputTest, DoubleClickOpensTheLyricPopoverAndTypingIsOneStep)
{
    doubleClick({100, kRow60});
    PopoverFrame *popover = canvas().lyricPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(model().lyricEditingNoteID(), a.id);
    EXPECT_EQ(model().lyricEditingText(), QStringLiteral("あ"));
    auto *editor = qobject_cast<LyricPopoverEditor *>(popover->content());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->field()->text(), QStringLiteral("あ"));
    EXPECT_EQ(editor->size(), QSize(140, 32));
    // Opening alone changes nothing.
    EXPECT_FALSE(model().isDirty());
    EXPECT_TRUE(model().undoStack().isEmpty());

    // Emptying the field reaches the note at once, as an empty lyric, although no key was pressed.
    editor->field()->clear();
    EXPECT_EQ(find(a.id)->lyric, QString());
    type(editor->field(), QStringLiteral("か"));
    EXPECT_EQ(find(a.id)->lyric, QStringLiteral("か"));
    EXPECT_TRUE(model().isDirty());
    // Clearing and typing are two changes to the note but share one entry. That is why the single
    // undo below goes from か straight back to あ and does not stop at the empty lyric.
    EXPECT_EQ(undoLabels(), QStringList{QStringLiteral("編集")});

    // Return commits and closes; the editing state goes with it.
    QTest::keyClick(editor->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(canvas().lyricPopover());
    EXPECT_FALSE(model().lyricEditingNoteID());
    model().undo();
    EXPECT_EQ(find(a.id)->lyric, QStringLiteral("あ"));
}

// The field opens with the lyric selected, so what is typed over it, key by
// key or as an input method's text, replaces it instead of following it.
TEST_F(PianoRollCanvasInputTest, TypingInTheLyricPopoverReplacesTheLyric)
{
    // Returns null when no popover opened or when its content is not a lyric editor, so that the
    // caller can stop with an assertion.
    const auto openOn = [&](QPointF point) -> QLineEdit * {
        doubleClick(point);
        auto *editor = canvas().lyricPopover()
                           ? qobject_cast<LyricPopoverEditor *>(canvas().lyricPopover()->content())
                           : nullptr;
        return editor ? editor->field() : nullptr;
    };
    QLineEdit *field = openOn({100, kRow60});
    ASSERT_TRUE(field);
    // The selection need not be there as soon as the popover is, so the test waits for it; typing
    // earlier could add to the old lyric.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasSelectedText(); }, 30'000));
    EXPECT_EQ(field->selectedText(), QStringLiteral("あ"));
    type(field, QStringLiteral("r"));
    // The second key must follow the first. If the field were selected again after each change,
    // the lyric would end as "a" and not "ra".
    type(field, QStringLiteral("a"));
    EXPECT_EQ(find(a.id)->lyric, QStringLiteral("ra"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_FALSE(canvas().lyricPopover());
    EXPECT_EQ(find(a.id)->lyric, QStringLiteral("ra"));
    EXPECT_EQ(undoLabels(), QStringList{QStringLiteral("編集")});

    field = openOn({260, kRow62});
    ASSERT_TRUE(field);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasSelectedText(); }, 30'000));
    // Text being composed is shown in the field but is not part of text(). The second event
    // carries no composing text, which ends the composition, and its commit string is what enters
    // the field.
    QInputMethodEvent composing(QStringLiteral("か"), {});
    QApplication::sendEvent(field, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("か"));
    QApplication::sendEvent(field, &committed);
    EXPECT_EQ(field->text(), QStringLiteral("か"));
    EXPECT_EQ(find(b.id)->lyric, QStringLiteral("か"));
    canvas().closeLyricPopover();
}

TEST_F(PianoRollCanvasInputTest, ASecondDoubleClickReplacesThePopoverAndATrackSwitchStopsTyping)
{
    doubleClick({100, kRow60});
    // Replacing the popover may delete the first one, now or later. QPointer turns null in that
    // case, so the checks below accept either a deleted or a hidden popover.
    QPointer<PopoverFrame> first = canvas().lyricPopover();
    ASSERT_TRUE(first);
    doubleClick({260, kRow62});
    ASSERT_TRUE(canvas().lyricPopover());
    EXPECT_NE(canvas().lyricPopover(), first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_EQ(model().lyricEditingNoteID(), b.id);

    // The popover stays open across the switch with b still its note. Text typed now must not
    // change b on a track that is no longer current.
    model().selectTrack(qsizetype(1));
    auto *editor = qobject_cast<LyricPopoverEditor *>(canvas().lyricPopover()->content());
    type(editor->field(), QStringLiteral("う"));
    // Read from the document by index, since find() would search the second track, which is now
    // the current one.
    EXPECT_EQ(model().document().tracks[0].notes.at(1).lyric, QStringLiteral("い"));
    EXPECT_TRUE(model().undoStack().isEmpty());
    canvas().closeLyricPopover();
    canvas().closeLyricPopover(); // harmless twice
}

TEST_F(PianoRollCanvasInputTest, PencilAndEraserDoubleClicks)
{
    // The pencil places a note with the first click and opens the popover on it with the second.
    model().setCurrentTool(PianoRollTool::Pencil);
    doubleClick({30, kRow60});
    // Three notes, not four: the second click of the pair opens the popover and places nothing
    // more.
    ASSERT_EQ(model().currentTrack().notes.size(), 3);
    const NoteEvent placed = model().currentTrack().notes.at(0);
    EXPECT_EQ(model().lyricEditingNoteID(), placed.id);
    canvas().closeLyricPopover();
    settle();

    // The eraser deletes with the first click; the second finds nothing.
    model().setCurrentTool(PianoRollTool::Eraser);
    // x 130 is tick 780, inside a, which runs from 480 to 960.
    doubleClick({130, kRow60});
    EXPECT_FALSE(find(a.id));
    EXPECT_FALSE(canvas().lyricPopover());
    EXPECT_FALSE(model().lyricEditingNoteID());
}

TEST_F(PianoRollCanvasInputTest, NoteMenuFollowsTheSelectionAndTheBreathMarks)
{
    // A right click on an unselected note selects it alone: no merge items.
    model().setSelectedNoteIDs({b.id});
    rightClick({100, kRow60});
    ASSERT_TRUE(canvas().contextMenu());
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});
    const QStringList one = titles(canvas().contextMenu());
    EXPECT_EQ(one,
              (QStringList{"削除", "-", "長さを変更", "-", "切り取り  Ctrl+X", "コピー  Ctrl+C", "貼り付け  Ctrl+V", "-",
                           "半音上げ (+1)", "半音下げ (-1)", "-", "ブレスを挿入 (♪)"}));
    // Paste stays in the menu but is disabled, as this test has put nothing on the clipboard.
    EXPECT_FALSE(action(canvas().contextMenu(), QStringLiteral("貼り付け  Ctrl+V"))->isEnabled());
    canvas().contextMenu()->close();
    settle();

    // On one of two selected notes both stay selected and merging is offered.
    MusicDocument marked = model().document();
    // Both notes get the mark before the menu opens, so its last item offers to remove breaths
    // where the menu above offered to insert one. Triggering it clears the mark on both selected
    // notes.
    marked.tracks[0].notes[0].hasBreathAfter = true;
    marked.tracks[0].notes[1].hasBreathAfter = true;
    model().setDocument(marked);
    model().setSelectedNoteIDs({a.id, b.id});
    rightClick({260, kRow62});
    EXPECT_EQ(model().selectedNoteIDs(), (QSet<QUuid>{a.id, b.id}));
    const QStringList two = titles(canvas().contextMenu());
    EXPECT_EQ(two.mid(0, 4), (QStringList{"合成 / スラー化  Ctrl+M", "スラー解除", "-", "削除"}));
    EXPECT_EQ(two.last(), QStringLiteral("ブレスを削除 (♪)"));
    action(canvas().contextMenu(), QStringLiteral("ブレスを削除 (♪)"))->trigger();
    EXPECT_FALSE(find(a.id)->hasBreathAfter || find(b.id)->hasBreathAfter);
    canvas().contextMenu()->close();
}

// Sets lengths through the submenu for a whole selection, then pastes at a clicked position.
TEST_F(PianoRollCanvasInputTest, LengthAndPasteHereActions)
{
    model().setSelectedNoteIDs({a.id, b.id});
    struct Case
    {
        QString title;
        int64_t ticks;
    };
    // A dotted length is one and a half times the plain one: a quarter of 480 ticks gives 720, a
    // thirty-second of 60 gives 90. The cases run on the same notes, so each length replaces the
    // one before it.
    for (const Case &c : {Case{"付点 4分音符 (1/4)", 720}, Case{"4分3連 (1/4T)", 640}, Case{"付点 32分音符 (1/32)", 90},
                          Case{"8分3連 (1/8T)", 320}}) {
        // x 85 lies close to the start of a on purpose. After the case of 90 ticks the note is
        // just 15 points wide, x 80...95, and the next right click must still hit it to keep both
        // notes selected.
        rightClick({85, kRow60});
        ASSERT_TRUE(canvas().contextMenu()) << c.title.toStdString();
        QAction *item = action(canvas().contextMenu(), c.title);
        ASSERT_TRUE(item) << c.title.toStdString();
        item->trigger();
        EXPECT_EQ(find(a.id)->duration, c.ticks) << c.title.toStdString();
        EXPECT_EQ(find(b.id)->duration, c.ticks) << c.title.toStdString();
        canvas().contextMenu()->close();
        settle();
    }
    // The dotted rows stop at the thirty-second: no dotted triplets.
    rightClick({85, kRow60});
    ASSERT_TRUE(canvas().contextMenu());
    // The search covers submenus as well, so null means the row is in none of them.
    EXPECT_FALSE(action(canvas().contextMenu(), QStringLiteral("付点 4分3連 (1/4T)")));
    canvas().contextMenu()->close();
    settle();

    model().setClipboard({note(0, 480, 60), note(480, 480, 62)});
    // Two rows of 14 points further down, which is pitch 58, where there is no note.
    const double emptyY = kRow60 + 28;
    rightClick({1000, emptyY});
    ASSERT_TRUE(canvas().contextMenu());
    EXPECT_EQ(titles(canvas().contextMenu()), (QStringList{"ここに貼り付け  Ctrl+V", "-", "ツールを変更..."}));
    action(canvas().contextMenu(), QStringLiteral("ここに貼り付け  Ctrl+V"))->trigger();
    // x 1000 is tick 6000, which is on the grid. Pasting moves the playhead there, and the
    // clipboard notes at 0 and 480 keep their distance, landing at 6000 and 6480, behind a and b
    // in the track.
    EXPECT_EQ(model().playheadTick(), 6000);
    const NoteList &notes = model().currentTrack().notes;
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes.at(2).tick, 6000);
    EXPECT_EQ(notes.at(3).tick, 6480);
    canvas().contextMenu()->close();
}

// With the pencil chosen, a right click on empty space brings up the tool picker. The buttons used
// here are index 1 for the pencil and index 2 for the eraser.
TEST_F(PianoRollCanvasInputTest, ToolPickerOpensUnderThePointerAndCloses)
{
    model().setCurrentTool(PianoRollTool::Pencil);
    const QPointF empty(1000, kRow60 + 28);
    rightClick(empty);
    ToolPicker *picker = canvas().toolPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    const QPoint pointer = canvas().mapToGlobal(local(empty).toPoint());
    ToolPickerButton *pencil = picker->buttons().at(1);
    EXPECT_TRUE(pencil->isCurrent());
    // The button of the current tool, not the picker as a whole, is centred on the pointer. The
    // extra 1 belongs to the integer centre of the button's QRect; vertically a difference of one
    // point is allowed.
    EXPECT_EQ(pencil->mapToGlobal(pencil->rect().center()).x() + 1, pointer.x());
    EXPECT_NEAR(pencil->mapToGlobal(pencil->rect().center()).y(), pointer.y(), 1);
    EXPECT_EQ(pencil->accessibleName(), QStringLiteral("鉛筆"));
    EXPECT_EQ(picker->content()->size(), QSize(91, 26));

    picker->buttons().at(2)->click();
    settle();
    EXPECT_EQ(model().currentTool(), PianoRollTool::Eraser);
    EXPECT_FALSE(canvas().toolPicker());

    // A click outside closes the picker and still reaches what it lands on:
    // here the zoom button beside the scroll bar.
    rightClick(empty);
    ASSERT_TRUE(canvas().toolPicker());
    QAbstractButton *zoomIn = host->zoomButton(ZoomScrollView::Zoom::HorizontalIn);
    const double pixelsPerBeat = model().pixelsPerBeat();
    const QPoint inWindow = zoomIn->mapTo(host.get(), zoomIn->rect().center());
    // The press goes to the window and not to the zoom button, because sending it to the button
    // directly would pass the open picker by.
    QTest::mousePress(host->windowHandle(), Qt::LeftButton, {}, inWindow);
    // The button has to receive the press before the release, or the two would not make a click
    // and the zoom would stay as it was.
    QCoreApplication::processEvents(); // the replayed press is posted
    QTest::mouseRelease(host->windowHandle(), Qt::LeftButton, {}, inWindow);
    settle();
    EXPECT_FALSE(canvas().toolPicker());
    // The larger scale proves that the button took the click, and the unchanged tool that the
    // picker did not read it as a choice.
    EXPECT_GT(model().pixelsPerBeat(), pixelsPerBeat);
    EXPECT_EQ(model().currentTool(), PianoRollTool::Eraser);
}

TEST_F(PianoRollCanvasInputTest, CtrlWheelZoomsAboutThePointerAndShiftPinchZoomsTimeOnly)
{
    // Unlike in the mouse helpers, this point is in widget coordinates; the origin is added where
    // the model needs a canvas position.
    const QPointF pointer(300, 200);
    const int64_t pitchBefore = model().pitch(canvas().origin().y() + pointer.y());
    QWheelEvent wheel(pointer, canvas().mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas(), &wheel);
    // One wheel notch takes the rows from 14 to about 14.88 points and leaves the time scale
    // alone. For the same pitch to remain under the pointer, the origin has to move along with the
    // zoom.
    EXPECT_NEAR(model().noteHeight(), 14.88, 0.01);
    EXPECT_DOUBLE_EQ(model().pixelsPerBeat(), 80);
    EXPECT_EQ(model().pitch(canvas().origin().y() + pointer.y()), pitchBefore);
    EXPECT_EQ(host->contentSize().height(), model().canvasHeight());

    const double noteHeight = model().noteHeight();
    const double originY = canvas().origin().y();
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pointer, pointer,
                              canvas().mapToGlobal(pointer), 0.1, QPointF());
    // The event's constructor takes no modifiers, so Shift is set separately.
    pinch.setModifiers(Qt::ShiftModifier);
    QApplication::sendEvent(&canvas(), &pinch);
    // A pinch value of 0.1 scales by 1.1, from 80 to 88. The pinch without Shift below multiplies
    // again, to 96.8, and raises the rows by the same factor.
    EXPECT_NEAR(model().pixelsPerBeat(), 88, 1e-9);
    EXPECT_EQ(model().noteHeight(), noteHeight);
    EXPECT_EQ(canvas().origin().y(), originY);

    QNativeGestureEvent both(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pointer, pointer,
                             canvas().mapToGlobal(pointer), 0.1, QPointF());
    QApplication::sendEvent(&canvas(), &both);
    EXPECT_NEAR(model().pixelsPerBeat(), 96.8, 1e-9);
    EXPECT_NEAR(model().noteHeight(), noteHeight * 1.1, 1e-9);

    // A plain wheel turn scrolls as the scroll area does.
    const QPointF before = canvas().origin();
    QWheelEvent plain(pointer, canvas().mapToGlobal(pointer), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas(), &plain);
    EXPECT_GT(canvas().origin().y(), before.y());
}

TEST_F(PianoRollCanvasInputTest, KeysEditTheSelectionAndPassTheRestOn)
{
    // Nothing is selected yet, so Delete must not leave an empty undo step.
    key(Qt::Key_Delete);
    EXPECT_TRUE(model().undoStack().isEmpty());

    model().setSelectedNoteIDs({a.id});
    key(Qt::Key_Up, Qt::ShiftModifier);
    // Shift with an arrow key moves by an octave, 60 to 72; the plain arrow below moves by a
    // semitone, 72 to 71.
    EXPECT_EQ(find(a.id)->pitch, 72);
    key(Qt::Key_Down);
    EXPECT_EQ(find(a.id)->pitch, 71);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model().selectedNoteIDs(), (QSet<QUuid>{a.id, b.id}));
    key(Qt::Key_Backspace);
    EXPECT_TRUE(model().currentTrack().notes.isEmpty());

    QKeyEvent plainA(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("a"));
    QApplication::sendEvent(&canvas(), &plainA);
    // A key event starts out accepted, so finding it ignored shows that the canvas turned it down
    // and left it for others.
    EXPECT_FALSE(plainA.isAccepted());
}

TEST_F(PianoRollCanvasInputTest, AClickGivesTheCanvasTheKeysOfItsWindow)
{
    // Keys reach the window's focus widget as a user's would, not the canvas
    // directly: the click must leave the canvas itself with the focus.
    host->activateWindow();
    // The application has no focus widget until one of its windows is active, so the checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    press({120, kRow60});
    release({120, kRow60});
    settle();
    EXPECT_EQ(QApplication::focusWidget(), &canvas());
    ASSERT_EQ(model().selectedNoteIDs(), QSet<QUuid>{a.id});

    QTest::keyClick(host->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(find(a.id)->pitch, 61);
    QTest::keyClick(host->windowHandle(), Qt::Key_Delete);
    EXPECT_FALSE(find(a.id));
}

TEST_F(PianoRollCanvasInputTest, FirstCanvasIsFoundDepthFirstInChildOrder)
{
    QWidget window;
    auto *left = new QWidget(&window);
    new QWidget(left);
    // This canvas is nested deeper than the one made next, but it is in the subtree of the
    // window's first child. A search level by level would find the other one first.
    auto *inner = new PianoRollCanvasView(new QWidget(left));
    auto *later = new PianoRollCanvasView(&window);
    EXPECT_EQ(PianoRollCanvasView::firstCanvas(&window), inner);
    // The widget passed in counts as well, so a canvas finds itself.
    EXPECT_EQ(PianoRollCanvasView::firstCanvas(later), later);
    QWidget empty;
    new QWidget(&empty);
    EXPECT_FALSE(PianoRollCanvasView::firstCanvas(&empty));
    EXPECT_FALSE(PianoRollCanvasView::firstCanvas(nullptr));
}

} // namespace
} // namespace orvel
