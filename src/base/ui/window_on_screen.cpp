/*
 * Moves top-level windows by their outer frame, title bar included, without resizing them; a null
 * window or a missing screen leaves everything as it is.
 */
#include "base/ui/window_on_screen.h"

#include "base/visible_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvel::WindowOnScreen {

namespace {

QScreen *screenOfFrame(const QRect &frame)
{
    // screenAt() gives null when the centre lies on no screen, as after a monitor is unplugged.
    if (QScreen *under = QGuiApplication::screenAt(frame.center()))
        return under;
    return QGuiApplication::primaryScreen();
}

} // namespace

void keepInside(QWidget *window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    const QScreen *screen = screenOfFrame(frame);
    if (!screen)
        return;
    const QRect placed = VisibleFrame::keptInside(frame, screen->availableGeometry());
    if (placed != frame)
        window->move(placed.topLeft());
}

void centre(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    // move() takes the frame's top left corner, so the frame's size is centred, not the widget's.
    QRect frame(QPoint(), window->frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace orvel::WindowOnScreen
