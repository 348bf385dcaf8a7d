#include "base/ui/bring_forward.h"

#include <QWidget>

namespace orvel {

void bringForward(QWidget *window)
{
    if (!window)
        return;
    // Raising alone leaves a minimised window in the task bar, where the
    // user would not look after asking for it.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvel
