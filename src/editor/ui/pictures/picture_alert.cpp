/*
 * Shows a warning over the main window in use, choosing its modality by what that window already
 * shows. showPictureAlert takes the host from pictureHostWindow and makes it the box's parent only
 * if hasAttachedSheet finds no visible window-modal dialog on it. The call does not wait for an
 * answer, and the box deletes itself when closed.
 */
#include "editor/ui/pictures/picture_alert.h"

#include "base/app_language.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace orvel {

QWidget *pictureHostWindow()
{
    if (QWidget *active = QApplication::activeWindow()) {
        // A dialog or panel that is active belongs to the window under it.
        QWidget *window = active->window();
        while (window->parentWidget())
            window = window->parentWidget()->window();
        if (qobject_cast<QMainWindow *>(window))
            return window;
    }
    // Reached when no window of the application is active or the active one has no main window at
    // its root.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow *>(widget))
            return widget;
    }
    return nullptr;
}

bool hasAttachedSheet(const QWidget *window)
{
    if (!window)
        return false;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != window && widget->isVisible() && widget->windowModality() == Qt::WindowModal &&
            widget->parentWidget() && widget->parentWidget()->window() == window)
            return true;
    }
    return false;
}

void showPictureAlert(const QString &message)
{
    QWidget *host = pictureHostWindow();
    const bool attach = host && !hasAttachedSheet(host);
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton,
                                attach ? host : nullptr);
    box->addButton(AppLanguage::shared().localized(QStringLiteral("閉じる")), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() always makes a dialog window-modal.
    if (attach) {
        box->open();
    } else {
        // Without a parent there is no window to be modal to, so the box blocks the whole
        // application.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
}

} // namespace orvel
