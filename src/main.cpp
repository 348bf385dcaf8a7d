#include "ai/mcp_app_host.h"
#include "ai/mcp_channel.h"
#include "app/app_relaunch.h"
#include "app/app_state.h"
#include "app/app_version.h"
#include "app/debug_flags.h"
#include "app/main_window_state.h"
#include "app/lifecycle/program_end.h"
#include "app/qt_translations.h"
#include "app/single_instance.h"
#include "app/lifecycle/termination_signals.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/busy_instance_alert.h"
#include "app/ui/main_window/main_window.h"
#include "base/app_language.h"
#include "base/support_folder.h"
#include "base/theme_preference.h"
#include "base/ui/sheet_follower.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_style.h"
#include "base/user_defaults.h"
#include "help/ui/help_window_controller.h"
#include "help/ui/license_window_controller.h"
#include "help/ui/orvel_intro_view.h"
#include "help/ui/welcome_view.h"
#include "web/crash_handler.h"
#include "web/orvel_web_services.h"
#include "web/ui/web_sheets.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QSysInfo>

#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    // What an earlier program left half-written is older than this.
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
    // Before anything else can crash: the next start finds the report.
    orvel::CrashHandler::install({orvel::SupportFolder::file(QStringLiteral("CrashReports")),
                                  orvel::AppVersion::appVersionString(),
                                  orvel::AppVersion::bundleBuildNumber(),
                                  QSysInfo::prettyProductName()});

    // Flags only developer builds accept are refused before anything starts,
    // even before the display is opened, with the program path included.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto flag = orvel::DebugFlags::refusedFlag(rawArguments)) {
        const QByteArray message = orvel::DebugFlags::refusalMessage(*flag);
        std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
        std::fflush(stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvel"));
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    // The launcher entry installed with the program, which gives the windows
    // their icon under Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvel"));
    QApplication::setStyle(new orvel::StudioStyle);
    orvel::useStudioApplicationFont(&app);
    // A sheet stays on its window, wherever the window manager puts it.
    orvel::SheetFollower::watchApplication();

    qInfo("Orvel %s 起動",
          qUtf8Printable(orvel::AppVersion::logVersionText(orvel::AppVersion::shortVersion(),
                                                           orvel::AppVersion::buildNumber())));
    // Qt's own texts follow the interface language chosen before this start.
    orvel::installQtTranslations(orvel::AppLanguage::shared());

    orvel::ThemePreference &theme = orvel::ThemePreference::shared();
    orvel::StudioLook::applyTheme(theme.mode());
    QObject::connect(
        &theme, &orvel::ThemePreference::modeAssigned, &app,
        [](orvel::ThemePreference::Mode mode) { orvel::StudioLook::applyTheme(mode); });

    // Started by "restart" in the settings: the old instance still holds
    // the sockets for a moment.
    const std::optional<qint64> predecessor = orvel::AppRelaunch::waitForPreviousInstance();
    const QStringList files =
        orvel::SingleInstance::filesFromArguments(QApplication::arguments(), QDir::currentPath());
    auto instance =
        std::make_unique<orvel::SingleInstance>(orvel::SingleInstance::defaultSocketPath());
    switch (instance->claim(files, predecessor)) {
    case orvel::SingleInstance::Claim::handedOver:
        return 0;
    case orvel::SingleInstance::Claim::busy:
        qWarning("[SingleInstance] ⚠ Orvel is running but did not take the files; this start ends");
        orvel::makeBusyInstanceAlert()->exec();
        return 1;
    case orvel::SingleInstance::Claim::noSocket:
        qWarning("[SingleInstance] ⚠ running without a single-instance socket");
        break;
    case orvel::SingleInstance::Claim::listening:
        break;
    }

    // The program's own objects go at its end while it still holds its
    // single-instance socket (`endProgram`).
    auto state = std::make_unique<orvel::AppState>();
    if (instance->isTheRunningInstance())
        state->removeStagedLeftovers(startedAt, orvel::SupportFolder::musicFolder());
    // The AI command channel, when the user allowed it. Requests that come
    // while the editor is still starting wait up to 15 seconds for it.
    orvel::McpChannel::shared().startIfEnabled(
        orvel::openUserDefaults()->value(QLatin1String(orvel::McpChannel::kEnabledKey), false).toBool(),
        orvel::SupportFolder::file(QStringLiteral("mcp.sock")),
        [&state] { return orvel::McpAppHost::makeHost(*state); }, 15.0);
    // Outlives the shell and its windows, which hold on to it.
    auto webServices = std::make_unique<orvel::OrvelWebServices>(orvel::WebEnvironment::standard());
    auto shell = std::make_unique<orvel::AppShell>(state.get());
    shell->setWebServices(webServices.get());
    shell->setTermsSummaryOpener([] { orvel::LicenseWindowController::shared().show(); });
    shell->setUserGuideOpener([] { orvel::HelpWindowController::shared().show(); });
    QObject::connect(instance.get(), &orvel::SingleInstance::filesReceived, shell.get(),
                     &orvel::AppShell::handleOpenFiles);
    shell->handleOpenFiles(files);
    orvel::MainWindowParts parts;
    parts.sheet = [&state](orvel::MainWindowState &window,
                           orvel::MainWindowState::Sheet sheet) -> QWidget * {
        using Sheet = orvel::MainWindowState::Sheet;
        if (sheet == Sheet::Intro)
            return orvel::makeIntroView([&window] { window.introFinished(); });
        if (sheet == Sheet::Welcome)
            return orvel::makeWelcomeView(*state, [&window] { window.welcomeFinished(); });
        return orvel::makeWebSheet(window, sheet);
    };
    shell->setMainWindowParts(std::move(parts));
    shell->openMainWindow();
    // A logout, a `kill` or Ctrl+C in the terminal quits as the Quit command
    // does, so the quit still saves the newest work, but asks nothing. Set
    // up last, so a signal during start-up, before any work exists, still
    // ends the program at once.
    auto termination =
        std::make_unique<orvel::TerminationSignals>([&shell](int) { shell->quitWithoutAsking(); });
    const int status = app.exec();
    // The program's objects go in the reverse order of their making; the
    // work they left on Qt's global pool is waited for after them.
    orvel::endProgram(std::move(termination), std::move(instance), [&] {
        shell.reset();
        webServices.reset();
        state.reset();
    });
    return status;
}
