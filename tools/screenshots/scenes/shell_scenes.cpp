// The main window's empty state and the About window.
#include "app/ui/about/about_view.h"
#include "app/ui/shell/app_shell.h"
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
    });
    window->close();
    orvel::aboutWindow()->close();
    return true;
}
