// The main window's empty state, the About window, and what a start says
// when the running Orvel does not answer.
#include "app/ui/about/about_view.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/busy_instance_alert.h"
#include "app/ui/main_window/main_window.h"
#include "screenshot_scene.h"

ORVEL_SCREENSHOT_SCENE(shell)
{
    orvel::AppShell shell;
    shell.handleOpenFiles({QStringLiteral("/home/user/Music/うた.rkproj")});
    orvel::MainWindow *window = shell.openMainWindow();
    shot.eachLook([&] {
        shot.save(window, QStringLiteral("main"));
        orvel::showAboutWindow();
        shot.save(orvel::aboutWindow(), QStringLiteral("about"));
        const std::unique_ptr<QMessageBox> busy = orvel::makeBusyInstanceAlert();
        shot.save(busy.get(), QStringLiteral("busy-instance"));
        busy->hide();
    });
    window->close();
    orvel::aboutWindow()->close();
    return true;
}
