// A main window with a song open, the mini player open and the take-history
// list shown over it.
#include "app/app_state.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/autosave/auto_save_history_view.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/snapshot_prompt.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/main_window/main_window_column.h"
#include "app/ui/main_window/take_history_button.h"
#include "base/ui/popover_frame.h"
#include "editor/piano_roll_view_model.h"
#include "quiet_wav_player.h"
#include "returning_user_environment.h"
#include "screenshot_scene.h"
#include "synthesis/ui/quick_synth_overlay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QSettings>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace {

using namespace orvel;

// A short sung-looking tone: a few notes with a swell on each.
bool writeTone(const QString &path, double seconds, double baseHz)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // 6.0 s gives 288000 frames at 48 kHz, one sample per frame since the file is mono.
    const auto frames = sf_count_t(seconds * info.samplerate);
    std::vector<float> samples(static_cast<size_t>(frames));
    const double note = 0.6;
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = double(i) / info.samplerate;
        const int step = int(t / note);
        // Each 0.6 s note moves five semitones on, wrapped within an octave: steps 0, 1, 2, 3 sit
        // 0, 5, 10 and 3 semitones above baseHz. From 220 Hz, step 1 is about 293.7 Hz.
        const double hz = baseHz * std::pow(2.0, ((step * 5) % 12) / 12.0);
        const double inNote = std::fmod(t, note) / note;
        // The first factor is zero at both ends of a note, so the change of pitch makes no click.
        // The second stays between 0.1 and 0.7, which keeps the samples well inside the -1 to 1
        // range that libsndfile scales to 16 bits.
        const double swell = std::sin(M_PI * inNote) * (0.4 + 0.3 * std::sin(t * 1.3));
        samples[size_t(i)] = float(swell * std::sin(2 * M_PI * hz * t));
    }
    sf_write_float(file, samples.data(), frames);
    sf_close(file);
    return true;
}

// Runs the event loop until done() is true or the time is up. done() is tested before the first
// pass, so a condition already met costs nothing. The caller is not told of a timeout and must
// cope with the condition still being false.
void wait(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(main_window)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.ust"));
    if (!song)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    const QString folder = shot.scratchPath(QStringLiteral("main-window"));

    // A user who has seen the first-run sheets, so none covers the window.
    AppStateEnvironment env = screenshots::returningUserEnvironment(folder);
    // Set before the AppState is built from env, so that state gets the quiet player.
    env.makeWAVPlayer = [] { return std::make_unique<screenshots::QuietWAVPlayer>(); };
    AppState state(env);
    state.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/NEUTRINO"); });
    state.pianoRollVM().setDocument(*song);
    state.setShowHome(false);

    const QString title = song->title;
    // Newest first: later code loads history.first(), take-3, into the player and deletes the file
    // of history.last(), take-1. Reordering the rows would change both.
    const struct {
        const char *name;
        double seconds;
        double hz;
        const char *voice;
        int minutesAgo;
    } takes[] = {
        {"take-3.wav", 9.6, 262, "ITAKO", 2},
        {"take-2.wav", 9.6, 247, "MERROW", 9},
        {"take-1.wav", 6.0, 220, "", 31},
    };
    QList<Take> history;
    for (const auto &t : takes) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(t.name));
        if (!writeTone(path, t.seconds, t.hz))
            return shot.skip(QStringLiteral("could not write a take"));
        Take take;
        take.id = QUuid::createUuid();
        take.createdAt = QDateTime::currentDateTime().addSecs(-60 * t.minutesAgo);
        take.wavPath = path;
        // An empty voice string leaves characterName unset, as for take-1.
        if (*t.voice)
            take.characterName = QString::fromLatin1(t.voice);
        take.title = title;
        take.noteCount = 148;
        take.durationSec = t.seconds;
        history.append(take);
    }
    state.setTakeHistory(history);
    state.wavPlayer().load(history.first().wavPath);
    state.setLastSynthesizedWAV(history.first().wavPath);

    NullWebServices services;
    MainWindowParts parts;
    parts.editor = [](AppState &s) -> QWidget * { return new EditorView(s); };
    MainWindow window(state, services, MenuCommands{}, parts);
    window.resize(1280, 760);
    window.show();
    MiniPlayerCluster *cluster = window.column()->cluster();
    // Up to 3 s for the mini player's overlay to appear; after that the pictures are taken either
    // way.
    wait([&] { return bool(cluster->overlay()->isVisible()); }, 3000);
    orvel::screenshots::Shot::settle(20);

    shot.eachLook([&] {
        // The plain window is taken first, with the list closed, and the list is opened afterwards
        // for the second picture.
        cluster->takeHistoryButton()->setMenuShown(false);
        orvel::screenshots::Shot::settle();
        shot.save(&window, QStringLiteral("main-window"));
        TakeHistoryButton *pill = cluster->takeHistoryButton();
        pill->setMenuShown(true);
        orvel::screenshots::Shot::settle();
        // The popover is a window of its own: draw it where it sits.
        QPixmap picture = shot.grab(&window);
        // Without a popover the picture stays that of the window alone. The painter's scope ends
        // before the label takes the pixmap.
        if (PopoverFrame *popover = pill->popover()) {
            QPainter p(&picture);
            p.drawPixmap(popover->geometry().topLeft() - window.geometry().topLeft(),
                         shot.grab(popover));
        }
        QLabel stage;
        stage.setPixmap(picture);
        stage.setGeometry(0, 0, window.width(), window.height());
        shot.save(&stage, QStringLiteral("main-window-takes"));
        pill->setMenuShown(false);
    });
    // The oldest take's file gone, then chosen from the list: the mini
    // player says why, the pill stays.
    QFile::remove(history.last().wavPath);
    state.chooseTake(history.last());
    shot.eachLook([&] {
        orvel::screenshots::Shot::settle();
        shot.save(&window, QStringLiteral("main-window-broken-take"));
    });
    window.close();
    return true;
}
