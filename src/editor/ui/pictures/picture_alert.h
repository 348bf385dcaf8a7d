#pragma once

#include <QString>

class QWidget;

namespace orvel {

// The window the picture chooser and its sheet belong to: the active main
// window, else none.
QWidget *pictureHostWindow();
// Whether `window` already shows a window-modal dialog of its own.
bool hasAttachedSheet(const QWidget *window);

// A warning with the message and one "閉じる" button: window-modal on the
// host window when that shows no other dialog, else application-modal.
void showPictureAlert(const QString &message);

} // namespace orvel
