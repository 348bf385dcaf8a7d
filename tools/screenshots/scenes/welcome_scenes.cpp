// The introduction, the welcome screen in its main states, and the terms
// summary window.
#include "app/app_state.h"
#include "help/ui/license_window_controller.h"
#include "help/ui/orvel_intro_view.h"
#include "help/ui/welcome_view.h"
#include "screenshot_scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTimer>

using namespace orvel;
using orvel::screenshots::Look;
using orvel::screenshots::Shot;

namespace {

void writeFile(const QString &path)
{
    // QFile does not create missing folders, so the path down to bin has to be made before the
    // file is opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("#!/bin/sh\n");
}

void neutrinoTree(const QString &where, bool complete, const QStringList &voices)
{
    // The files are placeholders holding a single script line, and they are not made executable.
    // With complete set and the voice MERROW the tree has bin/neutrino, bin/musicXMLtoLabel and
    // the empty folder model/MERROW; without complete the label converter is left out.
    writeFile(where + QStringLiteral("/bin/neutrino"));
    if (complete)
        writeFile(where + QStringLiteral("/bin/musicXMLtoLabel"));
    for (const QString &voice : voices)
        QDir().mkpath(where + QStringLiteral("/model/") + voice);
}

AppStateEnvironment environment(Shot &shot, const QString &name, const QString &resources = {})
{
    AppStateEnvironment env;
    // The support folder and the settings file carry the scene's name, so scenes with different
    // names share no state.
    env.supportFolder = shot.scratchPath(name + QStringLiteral("-support"));
    env.defaults = std::make_shared<QSettings>(shot.scratchPath(name + QStringLiteral(".conf")),
                                               QSettings::IniFormat);
    env.resourcesFolder = resources;
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Reports failure without touching the file, so nothing from a scene lands in the user's
    // trash.
    env.moveToTrash = [](const QString &) { return false; };
    // The timer fires from the event loop, so scheduled work waits until a scene processes events,
    // as awaitDetection and settle do.
    env.schedule = [](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); };
    env.observeTermination = false;
    return env;
}

WelcomeModel::Services services(const QString &home)
{
    WelcomeModel::Services s;
    s.home = home;
    // An empty optional stands for a folder dialog closed without a choice. The scene that needs a
    // choice replaces this function in its own copy.
    s.chooseFolder = [] { return std::optional<QString>(); };
    s.openURL = [](const QUrl &) {};
    return s;
}

void awaitDetection(WelcomeView &view)
{
    view.show();
    QElapsedTimer timer;
    timer.start();
    // Events are processed in slices of up to 20 ms while the model reports that it is detecting.
    // After ten seconds the wait ends without an error, and the scene goes on to draw whatever
    // state the view is in.
    while (view.model().isDetecting() && timer.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Shot::settle();
}

// For the built-in scene, whose progress text is set as a Japanese literal and would not change
// with the language of the look.
const QList<Look> kJapanese = {Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0}};

} // namespace

ORVEL_SCREENSHOT_SCENE(welcome_intro)
{
    // One view serves all the looks here, so it has to follow a change of language or size while
    // it is alive.
    OrvelIntroView intro({});
    shot.eachLook([&] { shot.save(&intro, QStringLiteral("intro")); });
    // The four cards fit at the standard size in the other two languages too.
    shot.eachLook({Look{true, QStringLiteral("zh"), 0}, Look{false, QStringLiteral("ko"), 0},
                   Look{true, QStringLiteral("en"), 2}},
                  [&] { shot.save(&intro, QStringLiteral("intro")); });
    intro.close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(welcome_found)
{
    const QString home = shot.scratchPath(QStringLiteral("welcome-found-home"));
    // The tree is laid out before the view exists, so that detection, which is given this folder
    // as the home, finds it complete on its first pass.
    neutrinoTree(home + QStringLiteral("/Desktop/NEUTRINO"), true,
                 {QStringLiteral("MERROW"), QStringLiteral("NAKUMO"), QStringLiteral("YOKO")});
    AppState state(environment(shot, QStringLiteral("welcome-found")));
    WelcomeView view(state, services(home));
    awaitDetection(view);
    shot.eachLook([&] { shot.save(&view, QStringLiteral("welcome-found")); });
    shot.eachLook({Look{true, QStringLiteral("en"), 2}, Look{false, QStringLiteral("en"), 2}},
                  [&] { shot.save(&view, QStringLiteral("welcome-found")); });
    view.close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(welcome_notfound)
{
    const QString home = shot.scratchPath(QStringLiteral("welcome-notfound-home"));
    // Both folders have bin/neutrino but neither the label converter nor a model folder, so each
    // looks like NEUTRINO by name and is still incomplete.
    neutrinoTree(home + QStringLiteral("/Desktop/NEUTRINO"), false, {});
    neutrinoTree(home + QStringLiteral("/Downloads/NEUTRINO_v120"), false, {});
    AppState state(environment(shot, QStringLiteral("welcome-notfound")));
    WelcomeView view(state, services(home));
    awaitDetection(view);
    shot.eachLook([&] { shot.save(&view, QStringLiteral("welcome-notfound")); });
    shot.eachLook({Look{true, QStringLiteral("en"), 2}},
                  [&] { shot.save(&view, QStringLiteral("welcome-notfound")); });
    view.close();
    return true;
}

// The folder above NEUTRINO chosen by hand, as unzipping leaves it: not
// NEUTRINO, with the folder inside named.
ORVEL_SCREENSHOT_SCENE(welcome_folder_above)
{
    const QString home = shot.scratchPath(QStringLiteral("welcome-above-home"));
    QDir().mkpath(home);
    // This path is beside the scene's home folder and not inside it, and the home is left empty,
    // so the tree comes into play through the choice made below.
    const QString above = shot.scratchPath(QStringLiteral("welcome-above/NEUTRINO_v3"));
    neutrinoTree(above + QStringLiteral("/NEUTRINO"), true, {QStringLiteral("MERROW")});
    AppState state(environment(shot, QStringLiteral("welcome-above")));
    WelcomeModel::Services chosen = services(home);
    // The path is captured by value, so the function stays valid in whatever copy of the services
    // the model keeps.
    chosen.chooseFolder = [above] { return std::optional<QString>(above); };
    WelcomeView view(state, chosen);
    awaitDetection(view);
    // The choice is made after the wait for detection, so the two do not overlap, and settle lets
    // the view take in the result before it is drawn.
    view.model().chooseFolder();
    Shot::settle();
    shot.eachLook([&] { shot.save(&view, QStringLiteral("welcome-folder-above")); });
    view.close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(welcome_builtin)
{
    const QString home = shot.scratchPath(QStringLiteral("welcome-builtin-home"));
    const QString resources = shot.scratchPath(QStringLiteral("welcome-builtin-resources"));
    QDir().mkpath(home);
    neutrinoTree(resources + QStringLiteral("/NEUTRINO"), true, {QStringLiteral("MERROW")});
    AppState state(environment(shot, QStringLiteral("welcome-builtin"), resources));
    WelcomeView view(state, services(home));
    awaitDetection(view);
    shot.eachLook(kJapanese, [&] { shot.save(&view, QStringLiteral("welcome-builtin-idle")); });
    // No unpacking takes place: the three values are set by hand to hold the view at 45 percent.
    // The same state and view go through idle, running and done, so the order of these blocks
    // matters.
    state.setBundledSetupRunning(true);
    state.setBundledSetupProgress(0.45);
    state.setBundledSetupStage(QStringLiteral("NEUTRINO を書き込み可能領域に展開中..."));
    shot.eachLook(kJapanese, [&] { shot.save(&view, QStringLiteral("welcome-builtin-running")); });
    // Running is cleared before done is set, so the last pictures do not show a state with both
    // flags on.
    state.setBundledSetupRunning(false);
    state.setBundledSetupDone(true);
    shot.eachLook(kJapanese, [&] { shot.save(&view, QStringLiteral("welcome-builtin-done")); });
    view.close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(welcome_terms)
{
    shot.eachLook([&] {
        // The window is asked for after show(), since the controller can return null for it, as
        // the check below allows.
        LicenseWindowController::shared().show();
        shot.save(LicenseWindowController::shared().window(), QStringLiteral("terms"));
    });
    // The controller is shared and outlives the scene, so its window is closed here; otherwise it
    // would stay open into whatever runs next.
    if (QWidget *window = LicenseWindowController::shared().window())
        window->close();
    return true;
}
