// Draws the main window and the About window in both themes, in Japanese,
// and saves them as PNG files into the folder given as the only argument.
// Run it through tools/take-screenshots, which starts a virtual X display.
#include "app/ui/about_view.h"
#include "app/ui/app_shell.h"
#include "app/ui/main_window.h"
#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_style.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget *window, const QString &path)
{
    window->show();
    window->raise();
    // Let the window system map and paint the window before grabbing it.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool ok = window->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvel-screenshots <output folder>\n");
        return 2;
    }
    QApplication::setOrganizationName(QStringLiteral("Orvel"));
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setStyle(new orvel::StudioStyle);
    QApplication::setFont(orvel::studioApplicationFont(QApplication::font()));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    orvel::AppLanguage::shared().setLanguage(orvel::AppLanguage::Lang::Ja);

    bool ok = true;
    orvel::AppShell shell;
    shell.handleOpenFiles({QStringLiteral("/home/user/Music/うた.rkproj")});
    orvel::MainWindow *window = shell.openMainWindow();
    for (const auto &[appearance, name] : {std::pair{orvel::Appearance::Dark, "dark"},
                                           std::pair{orvel::Appearance::Light, "light"}}) {
        orvel::StudioLook::setAppearance(appearance);
        ok &= save(window, out.filePath(QStringLiteral("main-%1.png").arg(QLatin1String(name))));
        orvel::showAboutWindow();
        ok &= save(orvel::aboutWindow(),
                   out.filePath(QStringLiteral("about-%1.png").arg(QLatin1String(name))));
    }
    return ok ? 0 : 1;
}
