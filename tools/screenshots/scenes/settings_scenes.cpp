// The settings window over a stand-in NEUTRINO folder (one program without
// execute permission, so the repair card has something to offer, and one
// automated clean-up rule), its page taken whole however tall it grows, the
// synthesis parameters window, voice cards in their audition states, and the
// main window's strips for the settings file.
#include "app/app_state.h"
#include "app/ui/main_window/settings_file_banner.h"
#include "app/ui/voices/character_card_view.h"
#include "app/ui/settings/neutrino_settings_view.h"
#include "app/ui/settings/parameters_window_controller.h"
#include "app/ui/settings/run_sh_parameters_view.h"
#include "app/ui/settings/settings_window_controller.h"
#include "audio/audio_engine.h"
#include "audio/character_preview_player.h"
#include "editor/voices/voice_color_store.h"
#include "returning_user_environment.h"
#include "screenshot_scene.h"
#include "synthesis/audition_store.h"
#include "validation/cleanup_policy_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cerrno>

namespace {

using namespace orvel;
using screenshots::Shot;

// Puts a bash line before body and creates the parent folders, which QFile does not do itself. If
// the file cannot be opened it returns without a script and without telling the caller.
void writeScript(const QString &path, const QByteArray &body, bool executable)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("#!/bin/bash\n" + body);
    file.close();
    // setPermissions replaces the whole set of bits, so the file ends up as 0600, or 0700 when
    // executable, whatever the umask gave it.
    auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        mode |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, mode);
}

// Builds bin/neutrino with the given body, a second program that cannot be run, and five empty
// voice folders under model, then returns the folder's path. The body decides how long a run
// takes: exit 0 ends at once, while the voice cards pass one that sleeps 20 s.
QString standInNeutrino(Shot &shot, const QString &name, const QByteArray &neutrinoBody)
{
    const QString folder = shot.scratchPath(name);
    writeScript(folder + QStringLiteral("/bin/neutrino"), neutrinoBody, true);
    writeScript(folder + QStringLiteral("/bin/musicXMLtoLabel"), "exit 0\n", false);
    for (const char *voice : {"ALTO_VOICE", "Bell", "bass", "Kiritan", "Yoko"})
        QDir().mkpath(folder + QStringLiteral("/model/") + QLatin1String(voice));
    return folder;
}

// Tests done() before each round of events and gives up once the time has passed. It returns
// nothing, so callers carry on the same way after a timeout.
void wait(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The page a window scrolls, taken whole: however tall it grows in a
// language and text size, every text of it is seen.
void saveWholePage(Shot &shot, QWidget *window, const QString &name)
{
    // A null window, a window without a scroll area and a scroll area without a page are passed
    // over with no picture. The inner page is saved in place of the window, so the viewport does
    // not cut it.
    if (auto *page = window ? window->findChild<QScrollArea *>() : nullptr; page && page->widget())
        shot.saveWidget(page->widget(), name);
}

// Closes an auxiliary window for good, so the next show makes it afresh in
// the look of the moment.
void closeForGood(QWidget *window)
{
    if (!window)
        return;
    // Closing a window that deletes itself on close just posts a deferred delete. sendPostedEvents
    // carries it out now instead of at some later turn of the event loop. Treat the pointer as
    // dead after this call.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(settings_pane)
{
    const QString folder = standInNeutrino(shot, QStringLiteral("settings-neutrino"), "exit 0\n");
    AppStateEnvironment env = screenshots::scratchEnvironment(shot, QStringLiteral("settings"));
    AppState state(env);
    state.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
    // Uses the same settings object as the state. It is declared before the controller, whose
    // services hold its address, so it outlives the windows.
    CleanupPolicyStore policy(env.defaults);
    policy.set(CleanupDecision::autoSkip, AmbiguousPattern::ghostVelocity);

    // Makes the services for the window. The two AI switches are stubs: turning on reports success
    // and turning off does nothing, so neither touches anything outside the scene.
    SettingsWindowController windows([&] {
        NEUTRINOSettingsView::Services services = NEUTRINOSettingsView::Services::standard();
        services.ai.defaults = env.defaults;
        services.ai.switchOn = [] { return true; };
        services.ai.switchOff = [] {};
        services.ai.bridgePath = QStringLiteral("/usr/lib/orvel/orvel-mcp");
        services.cleanupPolicy = &policy;
        return services;
    });
    // The window is built and destroyed within each look, so its texts and sizes come from the
    // look in force, not from an earlier one.
    shot.eachLook([&] {
        windows.show(state);
        QWidget *window = windows.window();
        NEUTRINOSettingsView *pane = windows.view();
        if (!window || !pane)
            return;
        window->resize(820, 760);
        // The check list fills in its result later, so the picture waits up to 10 s for
        // testStart() to hold a value.
        wait([&] { return pane->checkList()->testStart().has_value(); }, 10'000);
        Shot::settle(10);
        shot.save(window, QStringLiteral("settings-pane-top"));
        saveWholePage(shot, window, QStringLiteral("settings-pane-full"));
        closeForGood(window);
    });
    return true;
}

// The folder above NEUTRINO chosen, as unzipping leaves it, over a working
// NEUTRINO: the card heads it as not NEUTRINO, names the folder inside with
// its button, and says that the working folder stays in use.
ORVEL_SCREENSHOT_SCENE(settings_folder_above)
{
    const QString working =
        standInNeutrino(shot, QStringLiteral("settings-working/NEUTRINO"), "exit 0\n");
    const QString inside =
        standInNeutrino(shot, QStringLiteral("settings-above/NEUTRINO_v3"), "exit 0\n");
    AppStateEnvironment env =
        screenshots::scratchEnvironment(shot, QStringLiteral("settings-above"));
    AppState state(env);
    state.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = working; });
    CleanupPolicyStore policy(env.defaults);
    SettingsWindowController windows([&] {
        NEUTRINOSettingsView::Services services = NEUTRINOSettingsView::Services::standard();
        // Takes the place of a folder dialog. It answers with the parent of inside:
        // settings-above/NEUTRINO_v3 gives settings-above.
        services.chooseFolder = [&](QWidget *) -> std::optional<QString> {
            return QFileInfo(inside).path();
        };
        services.ai.defaults = env.defaults;
        services.ai.switchOn = [] { return true; };
        services.ai.switchOff = [] {};
        services.cleanupPolicy = &policy;
        return services;
    });
    shot.eachLook([&] {
        windows.show(state);
        QWidget *window = windows.window();
        NEUTRINOSettingsView *pane = windows.view();
        if (!window || !pane)
            return;
        window->resize(820, 760);
        // The choice is made again in each look, after show, since the window of the look before
        // is gone.
        pane->chooseFolder();
        wait([&] { return pane->checkList()->testStart().has_value(); }, 10'000);
        Shot::settle(10);
        shot.save(window, QStringLiteral("settings-folder-above"));
        closeForGood(window);
    });
    return true;
}

ORVEL_SCREENSHOT_SCENE(settings_parameters)
{
    AppStateEnvironment env = screenshots::scratchEnvironment(shot, QStringLiteral("parameters"));
    AppState state(env);
    state.editConfig([](NEUTRINOConfig &c) {
        c.selectedCharacterName = QStringLiteral("Kiritan");
        c.transposeKey = -3;
        c.useGpu = true;
        c.singlePhraseMode = true;
        c.singlePhraseNumber = 12;
        c.skipTiming = true;
    });
    QList<CharacterModel> voices;
    for (const char *name : {"ALTO_VOICE", "Bell", "Kiritan"})
        voices.append({QUuid::createUuid(), QLatin1String(name), QStringLiteral("/n/model/") + QLatin1String(name)});
    state.setCharacters(voices);
    ParametersWindowController windows;
    shot.eachLook([&] {
        windows.show(state);
        QWidget *window = windows.window();
        if (!window)
            return;
        window->resize(760, 1080);
        Shot::settle(10);
        shot.save(window, QStringLiteral("settings-parameters"));
        saveWholePage(shot, window, QStringLiteral("settings-parameters-full"));
        closeForGood(window);
    });
    return true;
}

ORVEL_SCREENSHOT_SCENE(settings_voice_cards)
{
    // The program sleeps 20 s, so an audition that runs it is still in flight while the pictures
    // are taken.
    const QString folder =
        standInNeutrino(shot, QStringLiteral("cards-neutrino"), "sleep 20; exit 0\n");
    AuditionStore auditions(shot.scratchPath(QStringLiteral("audition-cache")));
    // A cached audition: ready.
    {
        // Written before request() asks for this voice. The inner scope closes the file, so its
        // four bytes are on disk by then; they mark the audition as present but hold no sound.
        QFile cached(auditions.cachedWAVPath(QStringLiteral("ALTO_VOICE")));
        if (cached.open(QIODevice::WriteOnly))
            cached.write("RIFF");
    }
    NEUTRINOConfig config;
    config.neutrinoDirectory = folder;
    auditions.request({QStringLiteral("ALTO_VOICE")}, std::nullopt, config);
    auditions.synthesizeAudition(QStringLiteral("Bell"), config);    // preparing
    auditions.synthesizeAudition(QStringLiteral("Missing"), config); // failed: not listed
    CharacterPreviewPlayer player(std::make_shared<AudioEngine>());

    QList<CharacterModel> voices;
    for (const char *name : {"ALTO_VOICE", "Bell", "bass", "Missing"})
        voices.append({QUuid::createUuid(), QLatin1String(name), folder + QStringLiteral("/model/") + QLatin1String(name)});
    VoiceColorStore colors(nullptr);
    const auto badges = CharacterCard::badges(voices, colors);
    shot.eachLook([&] {
        QWidget row;
        row.setWindowTitle(QStringLiteral("Voices"));
        auto *line = new QHBoxLayout(&row);
        line->setContentsMargins(16, 16, 16, 16);
        line->setSpacing(12);
        for (const CharacterModel &voice : voices) {
            // The third argument is true for bass alone. Each card is given the addresses of
            // auditions and player, which live outside the look and so outlast the row. The config
            // is captured by value.
            auto *card = new CharacterCardView(voice, badges.value(voice.name),
                                               voice.name == QStringLiteral("bass"),
                                               {&auditions, &player, [config] { return config; }});
            card->setFixedWidth(130);
            line->addWidget(card);
        }
        row.setAutoFillBackground(true);
        row.show();
        Shot::settle(10);
        shot.save(&row, QStringLiteral("settings-voice-cards"));
    });
    // Gives the sleeping audition time to end before the store is destroyed: 20 s of sleep leaves
    // 10 s to spare. After 30 s the scene ends regardless.
    wait([&] { return auditions.inFlight().isEmpty(); }, 30'000);
    return true;
}

// The window's strip for a settings file that refused a write of the
// changes, with the system's reason, under the strip of one the start kept
// aside.
ORVEL_SCREENSHOT_SCENE(settings_file_strips)
{
    // These notices are filled in by hand; no settings file is read or written. keptAs becomes
    // Orvel.conf.bad beside the original.
    UserDefaultsNotice kept;
    kept.path = QStringLiteral("/home/user/.config/Orvel/Orvel.conf");
    kept.keptAs = kept.path + QStringLiteral(".bad");
    UserDefaultsNotice unwritten;
    unwritten.kind = UserDefaultsNotice::Kind::unwritten;
    unwritten.path = kept.path;
    unwritten.cause = UserDefaultsNotice::Cause::Unreadable;
    // The system's own text for EACCES, so the strip shows the wording a refused write would give.
    unwritten.reason = qt_error_string(EACCES);
    // A copy, so it keeps the kind, path and reason of unwritten; the cause alone differs.
    UserDefaultsNotice tooLarge = unwritten;
    tooLarge.cause = UserDefaultsNotice::Cause::TooLarge;
    shot.eachLook([&] {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Orvel"));
        window.resize(1280, 10);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const UserDefaultsNotice &notice : {kept, unwritten, tooLarge})
            column->addWidget(new SettingsFileBanner(notice, {}, &window));
        column->addStretch(1);
        // The height of 10 set earlier is just a start; the hint is read once the three strips are
        // in the layout.
        window.resize(1280, window.sizeHint().height());
        shot.save(&window, QStringLiteral("settings-file-strips"));
    });
    return true;
}
