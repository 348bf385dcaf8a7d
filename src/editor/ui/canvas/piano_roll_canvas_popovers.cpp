// The canvas's popups: the lyric popover a double click opens on a note,
// the note and paste menus of a right click, and the tool picker.
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/popover_frame.h"
#include "editor/canvas/canvas_gesture_geometry.h"
#include "editor/ui/canvas/lyric_popover_editor.h"
#include "editor/ui/toolbar/tool_picker.h"
#include "model/quantize_value.h"

#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>

#include <array>

namespace orvel {

namespace {

// A title followed by the shortcut that does the same elsewhere, written
// the way the desktop writes shortcuts.
QString withShortcut(const QString &title, QKeyCombination keys)
{
    // Only the text shows the keys: no shortcut is set on the menu's actions, so the menus do not
    // react to these combinations themselves. NativeText gives Ctrl+M on Windows and Linux, and
    // the command symbol on macOS.
    return title + QStringLiteral("  ") + QKeySequence(keys).toString(QKeySequence::NativeText);
}

// The lengths of the length submenu, in menu order.
constexpr std::array<QuantizeValue, 8> kLengthRows{QuantizeValue::Whole,     QuantizeValue::Half,
                                                   QuantizeValue::Quarter,   QuantizeValue::Eighth,
                                                   QuantizeValue::Sixteenth, QuantizeValue::ThirtySecond,
                                                   QuantizeValue::TripletQ,  QuantizeValue::TripletE};
// Dotted lengths exist for the plain values only.
constexpr int kDottedRows = 6;

QString lengthTitle(QuantizeValue value)
{
    // Each title is looked up literally, so the translation check finds it.
    switch (value) {
    case QuantizeValue::Whole:
        return text("全音符 (1)");
    case QuantizeValue::Half:
        return text("2分音符 (1/2)");
    case QuantizeValue::Quarter:
        return text("4分音符 (1/4)");
    case QuantizeValue::Eighth:
        return text("8分音符 (1/8)");
    case QuantizeValue::Sixteenth:
        return text("16分音符 (1/16)");
    case QuantizeValue::ThirtySecond:
        return text("32分音符 (1/32)");
    case QuantizeValue::TripletQ:
        return text("4分3連 (1/4T)");
    case QuantizeValue::TripletE:
        return text("8分3連 (1/8T)");
    }
    // Reached by a value without a case above, which then gets an empty title.
    return {};
}

} // namespace

// --- Lyric popover -------------------------------------------------------

PopoverFrame *PianoRollCanvasView::lyricPopover() const
{
    return m_lyricPopover;
}

// Puts the model into its lyric-editing state, starts a session for the note, then builds and
// shows the frame. Typing reaches the session through applyPopoverLyric(), and closing by whatever
// route ends in lyricPopoverClosed(), which undoes the state set here.
void PianoRollCanvasView::showLyricPopover(const NoteEvent &note)
{
    if (!m_model)
        return;
    if (PopoverFrame *previous = m_lyricPopover) {
        // Forgotten first, so its closing leaves the new popover's state alone.
        m_lyricPopover = nullptr;
        previous->close();
        previous->deleteLater();
    }
    const QRectF anchor = canvasNoteRect(*m_model, note);
    m_model->setLyricEditingNoteID(note.id);
    m_model->setLyricEditingText(note.lyric);
    m_model->setLyricEditingAnchorRect(anchor);
    // When a popover is being replaced, its closing handler has left the old session in place;
    // emplace() destroys that one before starting the new.
    m_lyricSession.emplace(note.id);

    auto *frame = new PopoverFrame(this);
    auto *editor = new LyricPopoverEditor(note.lyric);
    frame->setContent(editor);
    frame->setContentSize({140, 32});
    // A click outside closes the popover and still does what it does there.
    frame->setMouseReplay(true);
    // The lambda remembers its own frame, so a late signal from a replaced popover cannot write
    // its text into the note now being edited.
    connect(editor, &LyricPopoverEditor::textChanged, this, [this, frame](const QString &text) {
        if (frame == m_lyricPopover)
            applyPopoverLyric(text);
    });
    connect(editor, &LyricPopoverEditor::committed, this, [this, frame] {
        if (frame == m_lyricPopover)
            closeLyricPopover();
    });
    connect(frame, &PopoverFrame::hidden, this, [this, frame] { lyricPopoverClosed(frame); });
    // Set before the frame is shown, because the handlers above recognise the current popover by
    // this pointer.
    m_lyricPopover = frame;
    // Canvas to viewport to screen: with the origin at (500, 200), a note at (620, 260) lies at
    // (120, 60) in the widget, and mapToGlobal() adds the window position. These steps only shift
    // the rectangle, so its size is taken over as it is.
    const QRect global(mapToGlobal(toViewport(anchor).topLeft().toPoint()), anchor.size().toSize());
    frame->showAt(global, PopoverFrame::Edge::Above);
}

void PianoRollCanvasView::applyPopoverLyric(const QString &text)
{
    if (!m_model || !m_lyricSession)
        return;
    // The session reports whether the canvas needs repainting; otherwise typing costs no paint
    // pass.
    if (m_lyricSession->apply(*m_model, text))
        update();
}

// Only asks the frame to close. The editing state is cleared by lyricPopoverClosed(), which runs
// on the frame's hidden signal.
void PianoRollCanvasView::closeLyricPopover()
{
    if (m_lyricPopover)
        m_lyricPopover->close();
}

void PianoRollCanvasView::lyricPopoverClosed(PopoverFrame *popover)
{
    // Deferred because this runs inside a signal of the same frame, which must outlive the call. A
    // replaced frame may already be scheduled for deletion; Qt still deletes it once.
    popover->deleteLater();
    // A replaced popover's closing leaves the editing state with its successor.
    if (popover != m_lyricPopover)
        return;
    m_lyricPopover = nullptr;
    m_lyricSession.reset();
    if (m_model) {
        m_model->setLyricEditingNoteID(std::nullopt);
        m_model->setLyricEditingText({});
        m_model->setLyricEditingAnchorRect(std::nullopt);
    }
}

// --- Context menus -------------------------------------------------------

void PianoRollCanvasView::showContextMenu(QMouseEvent *event)
{
    // The caller must have set a model before a right click gets here.
    PianoRollViewModel &model = *m_model;
    const QPointF point = toCanvas(event->position());
    const QPoint global = event->globalPosition().toPoint();
    if (m_contextMenu)
        m_contextMenu->close();
    QMenu *menu = nullptr;
    if (const std::optional<NoteEvent> note = canvasNoteAt(model, point)) {
        // A click on an unselected note selects that note alone, while one inside the selection
        // keeps it. With A and B selected, a right click on A offers actions for both, and one on
        // C acts on C only.
        if (!model.selectedNoteIDs().contains(note->id))
            model.setSelectedNoteIDs({note->id});
        menu = noteMenu();
    } else if (!model.clipboard().isEmpty()) {
        menu = pasteMenu(model.floorTickToGrid(canvasTickAt(point.x(), model.pixelsPerTick())));
    } else {
        showToolPicker(global);
        return;
    }
    // The menu deletes itself on closing, and the QPointer m_contextMenu then turns null by
    // itself. popup() returns at once, so the actions run long after this method has ended.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_contextMenu = menu;
    menu->popup(global);
    update();
}

// Which entries appear, and how they are titled, is settled from the selection and clipboard at
// this moment. The actions read the selection afresh when they are triggered.
QMenu *PianoRollCanvasView::noteMenu()
{
    PianoRollViewModel &model = *m_model;
    auto *menu = new QMenu(this);
    // Every action finds the model again: the menu may outlive it.
    auto act = [this](auto &&edit) {
        // The edit is copied into the returned lambda, since act itself is gone once the menu is
        // built.
        return [this, edit] {
            if (!m_model)
                return;
            edit(*m_model);
            update();
        };
    };
    if (model.selectedNoteIDs().size() >= 2) {
        menu->addAction(withShortcut(text("合成 / スラー化"), Qt::CTRL | Qt::Key_M), this,
                        act([](PianoRollViewModel &m) { m.mergeSelectedNotes(); }));
        menu->addAction(text("スラー解除"), this,
                        act([](PianoRollViewModel &m) { m.removeSlursFromSelectedNotes(); }));
        menu->addSeparator();
    }
    menu->addAction(text("削除"), this,
                    act([](PianoRollViewModel &m) { m.deleteNotes(m.selectedNoteIDs()); }));
    menu->addSeparator();

    QMenu *lengths = menu->addMenu(text("長さ"));
    lengths->menuAction()->setText(text("長さを変更"));
    // The action carries the raw value of its length as data, which is turned back into a
    // QuantizeValue here. Ticks are computed on triggering, so the document's current ppq applies.
    auto setLength = [this](QAction *action, bool dotted) {
        if (!m_model)
            return;
        const std::optional<QuantizeValue> value = quantizeValueFromRawValue(action->data().toString());
        if (!value)
            return;
        const int64_t length = ticks(*value, m_model->document().ppq);
        // Multiplying before dividing matters in whole numbers: 480 ticks give 1440 / 2 = 720,
        // while 3 / 2 taken first would be 1 and lose the dot.
        m_model->setDurationOfSelectedNotes(dotted ? length * 3 / 2 : length);
        update();
    };
    for (const QuantizeValue value : kLengthRows) {
        QAction *action = lengths->addAction(lengthTitle(value));
        action->setData(rawValue(value));
        connect(action, &QAction::triggered, this, [setLength, action] { setLength(action, false); });
    }
    lengths->addSeparator();
    // Takes the first six rows, which are the plain values; the two triplets must stay at the end
    // of kLengthRows to be left out here.
    for (int i = 0; i < kDottedRows; ++i) {
        const QuantizeValue value = kLengthRows[std::size_t(i)];
        QAction *action = lengths->addAction(localizedFormat(QStringLiteral("付点 %@"), lengthTitle(value)));
        action->setData(rawValue(value));
        connect(action, &QAction::triggered, this, [setLength, action] { setLength(action, true); });
    }
    menu->addSeparator();

    menu->addAction(withShortcut(text("切り取り"), Qt::CTRL | Qt::Key_X), this,
                    act([](PianoRollViewModel &m) {
                        // Copied first, because the deletion takes away the notes the clipboard is
                        // filled from.
                        m.copySelectedNotes();
                        m.deleteNotes(m.selectedNoteIDs());
                    }));
    menu->addAction(withShortcut(text("コピー"), Qt::CTRL | Qt::Key_C), this,
                    [this] {
                        // Copying changes nothing on the canvas, so this action tests the model
                        // itself and skips the repaint that act would add.
                        if (m_model)
                            m_model->copySelectedNotes();
                    });
    QAction *paste = menu->addAction(withShortcut(text("貼り付け"), Qt::CTRL | Qt::Key_V), this,
                                     act([](PianoRollViewModel &m) {
                                         if (!m.clipboard().isEmpty())
                                             m.pasteAtPlayhead();
                                     }));
    // Greyed out by the clipboard's state on opening; the action tests it again, as it may change
    // while the menu is open.
    paste->setEnabled(!model.clipboard().isEmpty());
    menu->addSeparator();
    menu->addAction(text("半音上げ (+1)"), this,
                    act([](PianoRollViewModel &m) { m.transposeSelectedNotes(1); }));
    menu->addAction(text("半音下げ (-1)"), this,
                    act([](PianoRollViewModel &m) { m.transposeSelectedNotes(-1); }));
    menu->addSeparator();

    // "Remove" only when every selected note is in this track and has a breath.
    const QSet<QUuid> &selected = model.selectedNoteIDs();
    qsizetype breathing = 0;
    for (const NoteEvent &note : model.currentTrack().notes) {
        if (note.hasBreathAfter && selected.contains(note.id))
            ++breathing;
    }
    // With three notes selected and one of them in another track, at most two are counted here, so
    // the title offers inserting. Only the title depends on this: both titles trigger the same
    // toggle.
    const bool removes = !selected.isEmpty() && breathing == selected.size();
    menu->addAction(removes ? text("ブレスを削除 (♪)") : text("ブレスを挿入 (♪)"), this,
                    act([](PianoRollViewModel &m) { m.toggleBreathOfSelectedNotes(); }));
    return menu;
}

// Pastes by way of the playhead: the clicked tick travels in the action's data and becomes the
// playhead position before the paste.
QMenu *PianoRollCanvasView::pasteMenu(int64_t tick)
{
    auto *menu = new QMenu(this);
    QAction *here = menu->addAction(withShortcut(text("ここに貼り付け"), Qt::CTRL | Qt::Key_V));
    // Stored as qlonglong, whatever type int64_t is on the platform, to match toLongLong() below.
    here->setData(QVariant::fromValue<qlonglong>(tick));
    connect(here, &QAction::triggered, this, [this, here] {
        if (!m_model)
            return;
        const int64_t at = here->data().toLongLong();
        // Must come before the paste, which starts at the playhead. Nothing here moves the
        // playhead back afterwards.
        if (at != m_model->playheadTick())
            m_model->setPlayheadTick(at);
        if (!m_model->clipboard().isEmpty())
            m_model->pasteAtPlayhead();
        update();
    });
    menu->addSeparator();
    // Opens where the pointer is when the entry is chosen, not where the right click was.
    menu->addAction(text("ツールを変更..."), this, [this] { showToolPicker(QCursor::pos()); });
    return menu;
}

// --- Tool picker ---------------------------------------------------------

ToolPicker *PianoRollCanvasView::toolPicker() const
{
    return m_toolPicker;
}

// Any open picker is dismissed first, even without a model, so the canvas tracks one picker at a
// time.
void PianoRollCanvasView::showToolPicker(QPoint globalPoint)
{
    dismissToolPicker();
    if (!m_model)
        return;
    auto *picker = new ToolPicker(m_model->currentTool(), this);
    connect(picker, &ToolPicker::toolChosen, this, &PianoRollCanvasView::chooseTool);
    connect(picker, &PopoverFrame::hidden, this, [this, picker] {
        // Only the picker still on record is forgotten; one replaced meanwhile must not wipe its
        // successor's pointer.
        if (m_toolPicker == picker)
            m_toolPicker = nullptr;
        picker->deleteLater();
    });
    m_toolPicker = picker;
    picker->showAtPointer(globalPoint);
}

void PianoRollCanvasView::dismissToolPicker()
{
    if (ToolPicker *picker = m_toolPicker) {
        // Forgotten before closing, so toolPicker() is already null while the closing is handled.
        // The hidden handler does the deletion.
        m_toolPicker = nullptr;
        picker->close();
    }
}

void PianoRollCanvasView::chooseTool(int index)
{
    const QList<PianoRollTool> &tools = allPianoRollTools();
    // An index outside the tool list is ignored and leaves the picker open.
    if (index < 0 || index >= tools.size())
        return;
    // Choosing the tool already in use leaves the model untouched but still closes the picker.
    if (m_model && m_model->currentTool() != tools[index])
        m_model->setCurrentTool(tools[index]);
    dismissToolPicker();
    update();
}

} // namespace orvel
