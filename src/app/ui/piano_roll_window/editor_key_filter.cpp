#include "app/ui/piano_roll_window/editor_key_filter.h"

#include "app/app_state.h"
#include "app/auxiliary_windows.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "audio/midi_preview_player.h"
#include "base/ui/popover_frame.h"
#include "base/ui/text_entry_focus.h"
#include "editor/piano_roll_view_model.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWindow>

#include <algorithm>

namespace orvel {

namespace {

// Every key passes here, and the program's top-level widgets are gathered
// from all its widgets, the mixer's and the track cards' among them: a
// window's widget is found by the window's identifier, and the full list is
// read only for a window that has none.
QWidget *widgetById(QWindow *window)
{
    if (!window || !window->handle())
        return nullptr;
    QWidget *top = QWidget::find(window->winId());
    return top && top->windowHandle() == window ? top : nullptr;
}

// The widget window a QWindow shows, if any.
QWidget *widgetOf(QWindow *window)
{
    if (QWidget *top = widgetById(window))
        return top;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

bool isSheetOf(const QWidget *top, const QWidget *window)
{
    return top != window && top->isVisible() && top->windowModality() == Qt::WindowModal &&
           top->parentWidget() && top->parentWidget()->window() == window;
}

bool showsSheet(const QWidget *window)
{
    for (QWindow *shown : QGuiApplication::topLevelWindows()) {
        if (!shown->isVisible())
            continue;
        const QWidget *top = widgetById(shown);
        if (!top) {
            const QWidgetList tops = QApplication::topLevelWidgets();
            return std::any_of(tops.cbegin(), tops.cend(), [window](const QWidget *w) { return isSheetOf(w, window); });
        }
        if (isSheetOf(top, window))
            return true;
    }
    return false;
}

bool isSheet(const QWidget *window)
{
    return window->windowModality() != Qt::NonModal;
}

// Qt's controls take the keyboard focus where the desktop's would not; in
// windows of their own they keep Space and the arrows for themselves.
bool controlKeepsKey(const QWidget *focus, int key)
{
    if (key != Qt::Key_Space && key != Qt::Key_Left && key != Qt::Key_Right &&
        key != Qt::Key_Home)
        return false;
    return qobject_cast<const QAbstractButton *>(focus) ||
           qobject_cast<const QAbstractItemView *>(focus) ||
           qobject_cast<const QAbstractSlider *>(focus) ||
           qobject_cast<const QAbstractSpinBox *>(focus) || qobject_cast<const QComboBox *>(focus);
}

} // namespace

EditorKey editorKey(const QKeyEvent &event, bool inPianoRollPanel)
{
    EditorKey key;
    key.key = event.key();
    key.scanCode = event.nativeScanCode();
    key.modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                         Qt::AltModifier | Qt::MetaModifier);
    // The character the key types on its own: Ctrl turns the event's text
    // into a control character, so printable keys are read from the key.
    if (key.key >= 0x20 && key.key < 0x7f)
        key.text = QString(QChar(key.key)).toLower();
    else
        key.text = event.text();
    key.inPianoRollPanel = inPianoRollPanel;
    return key;
}

EditorKeyFilter::EditorKeyFilter(AppState &app, PianoRollViewModel &model,
                                 MIDIPreviewPlayer &player, QObject *parent)
    : QObject(parent), m_app(&app), m_model(&model), m_player(&player)
{
}

bool EditorKeyFilter::letsPass(QWidget *window, const QKeyEvent &event) const
{
    if (!m_model || !m_app || !m_player)
        return true;
    if (window && AuxiliaryWindows::auxiliaryWindowIdentifiers().contains(window->objectName()))
        return true;
    QWidget *focus = QApplication::focusWidget();
    if (!focus && window)
        focus = window->focusWidget();
    if (isEditingText(focus))
        return true;
    if (m_model->lyricEditingNoteID() &&
        (QApplication::activePopupWidget() || anyPopoverVisible()))
        return true;
    if (window && (isSheet(window) || showsSheet(window)))
        return true;
    if (m_app->showHome())
        return true;
    const bool ownWindow = !window || isPianoRollPanel(window) ||
                           qobject_cast<QMainWindow *>(window) != nullptr;
    if (!ownWindow && controlKeepsKey(focus, event.key()))
        return true;
    return false;
}

EditorKeyAction EditorKeyFilter::decide(QWidget *window, const QKeyEvent &event) const
{
    if (letsPass(window, event))
        return {};
    return editorKeyAction(editorKey(event, isPianoRollPanel(window)));
}

void EditorKeyFilter::perform(const EditorKeyAction &action)
{
    if (action.kind == EditorKeyAction::Kind::toggleShortcutSheet) {
        m_app->setShowShortcutSheet(!m_app->showShortcutSheet());
        return;
    }
    performEditorKeyAction(action, *m_model, *m_player);
}

bool EditorKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *window = nullptr;
    if (type == QEvent::KeyPress) {
        // A key press travels from the window to the focus widget and up its
        // parents; only its first stop, the window, acts.
        if (!watched->isWindowType())
            return false;
        window = widgetOf(static_cast<QWindow *>(watched));
    } else {
        auto *widget = qobject_cast<QWidget *>(watched);
        window = widget ? widget->window() : widgetOf(qobject_cast<QWindow *>(watched));
    }
    const EditorKeyAction action = decide(window, *key);
    if (action.kind == EditorKeyAction::Kind::none)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Keeps the menus' shortcuts (Ctrl+/ of the Help menu) off a key the
        // editor takes; the press itself comes next.
        event->accept();
        return true;
    }
    perform(action);
    return true;
}

} // namespace orvel
