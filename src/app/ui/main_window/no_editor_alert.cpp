/*
 * Raises one warning box when an editor command was given up, with the reason chosen by where the
 * editors stand. While a box is still visible it is returned unchanged, so the arguments of a
 * further call have no effect.
 */
#include "app/ui/main_window/no_editor_alert.h"

#include "app/ui/shell/floating_panel_level_keeper.h"
#include "base/localized_text.h"
#include "editor/ui/dialog_user_prompts.h"

#include <QApplication>
#include <QPointer>

namespace orvel {
namespace {

QWidget *noEditorAlertParent(QWidget *fallback)
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (fallback && fallback->isVisible())
        return fallback;
    // Without an active window or a visible fallback, the first visible auxiliary window will do;
    // failing that, the box gets a null parent.
    for (QWidget *window : FloatingPanelLevel::registeredAuxiliaries()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

QMessageBox *showNoEditorAlert(EditorRoster::Presence presence, QWidget *fallback)
{
    // The box deletes itself on closing, and the QPointer then reads null instead of pointing at a
    // destroyed box.
    static QPointer<QMessageBox> shown;
    if (shown && shown->isVisible())
        return shown;
    const QString message = text("この操作を行えませんでした");
    const QString reason = presence == EditorRoster::Presence::onScreen
                               ? text("編集の画面が操作を受け取りませんでした。もう一度お試しください。")
                               : text("操作を受け取る編集の画面が開いていません。");
    QMessageBox *box = DialogUserPrompts::makeWarning(noEditorAlertParent(fallback), message, message,
                                                      reason, {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0)
                           .release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    shown = box;
    // Not run in a loop of its own: the command that gave up comes from a
    // timer, and the window goes on meanwhile.
    box->open();
    return box;
}

} // namespace orvel
