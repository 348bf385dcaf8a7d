// The mixer panel with a ten-track song: strips scrolled, one soloed, one
// muted, one waiting for synthesis; a take the program writes playing
// through the meters; and a synthesis in progress. And the lines of a
// strip with a three-track song: a long track name, a voice's name, the
// settings voice and the hint for a track without a voice.
#include "app/app_state.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/mixer/mixer_view.h"
#include "audio/mixer_meter_model.h"
#include "audio/wav_player.h"
#include "synthesis/character_model.h"
#include "editor/piano_roll_view_model.h"
#include "screenshot_scene.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

// Settings and support folder are derived from name, so mixer gets mixer.conf and mixer-support,
// apart from those of mixer-lines. The hooks replace the standard ones before the AppState is
// built from them.
std::unique_ptr<AppState> makeApp(Shot &shot, const QString &name)
{
    AppStateEnvironment environment = AppStateEnvironment::standard();
    environment.supportFolder = shot.scratchPath(name + QStringLiteral("-support"));
    environment.defaults = std::make_shared<QSettings>(shot.scratchPath(name + QStringLiteral(".conf")),
                                                       QSettings::IniFormat);
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Reports failure for each path and moves nothing, so no file reaches the user's trash through
    // this hook.
    environment.moveToTrash = [](const QString &) { return false; };
    // Scheduled work hangs on a timer and runs once events are processed, not inside the call.
    environment.schedule = [](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); };
    environment.observeTermination = false;
    auto app = std::make_unique<AppState>(environment);
    app->setShowHome(false);
    return app;
}

// Four seconds of a 440 Hz tone, louder on the left, as a 16-bit WAV file.
bool writeTone(const QString &path)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Four seconds of two interleaved channels: 48000 * 4 * 2 = 384000 floats, which is 192000
    // frames.
    std::vector<float> frames(std::size_t(info.samplerate) * 4 * 2);
    for (std::size_t i = 0; i < frames.size() / 2; ++i) {
        const float s = float(std::sin(2.0 * M_PI * 440.0 * double(i) / info.samplerate));
        // Even places are the left channel and odd ones the right; the unequal peaks, 0.7 and
        // 0.25, give the two meters different levels.
        frames[2 * i] = 0.7f * s;
        frames[2 * i + 1] = 0.25f * s;
    }
    // sf_writef_float counts frames, not single samples, so the size is halved.
    sf_writef_float(file, frames.data(), sf_count_t(frames.size() / 2));
    sf_close(file);
    return true;
}

// Passes the time in short settling rounds rather than one sleep, so playback and meters can move
// on meanwhile. It lasts at least ms, a little more when the last round runs over.
void waitFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        Shot::settle(1);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(mixer)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/ten_tracks.svp"));
    // Six tracks are needed because tracks[5] is read below.
    if (!song || song->tracks.size() < 6)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    std::unique_ptr<AppState> app = makeApp(shot, QStringLiteral("mixer"));
    PianoRollViewModel &model = app->pianoRollVM();
    model.setDocument(*song);
    model.selectTrack(qsizetype(1));
    model.toggleTrackSolo(2);
    model.toggleTrackMute(4);
    model.setTrackVolume(0.5, 3);
    model.setTrackPan(-0.4, 3);
    // The id comes from the model's own document, so setDocument has to run first.
    app->setTracksNeedingSynthesis({model.document().tracks[5].id});

    MixerPanelController controller;
    controller.show(*app);
    QWidget *panel = controller.panel();
    if (!panel)
        return shot.skip(QStringLiteral("no panel"));
    Shot::settle(20);
    shot.eachLook([&] { shot.save(panel, QStringLiteral("mixer")); });

    QScrollBar *bar = controller.view()->scrollArea()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    Shot::settle(10);
    shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}},
                  [&] { shot.save(panel, QStringLiteral("mixer-scrolled")); });

    const QString tone = shot.scratchPath(QStringLiteral("mixer-tone.wav"));
    // If the tone cannot be written or loaded, the playing pictures are left out and the scene
    // carries on with the synthesis ones.
    if (writeTone(tone) && app->wavPlayer().load(tone)) {
        bar->setValue(0);
        app->wavPlayer().play();
        // The tone lasts 4 s. This wait and 150 ms in each of two looks use 1 s, leaving about 3 s
        // for taking the pictures before it runs out.
        waitFor(700);
        shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}}, [&] {
            waitFor(150);
            shot.save(panel, QStringLiteral("mixer-playing"));
        });
        app->wavPlayer().stop();
    }

    // No synthesis is started; the flag and the progress value alone set up this state.
    app->setIsSynthesizing(true);
    app->setSynthesisProgress(42.9);
    Shot::settle(10);
    shot.eachLook({{true, QStringLiteral("ja"), 0}, {false, QStringLiteral("en"), 0}},
                  [&] { shot.save(panel, QStringLiteral("mixer-synthesising")); });
    app->setIsSynthesizing(false);
    return true;
}

ORVEL_SCREENSHOT_SCENE(mixer_strip_lines)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/star_song.musicxml"));
    if (!song || song->tracks.isEmpty())
        return shot.skip(QStringLiteral("the fixture song did not import"));
    // Copied before the first track is renamed, so the two added tracks share its notes but not
    // the long name.
    MusicTrack melody = song->tracks[0];
    song->tracks[0].name = QStringLiteral("メインメロディ（サビのハモり付き）");
    song->tracks[0].characterName = QStringLiteral("ALTO_VOICE_LONG_NAME");
    for (const char *name : {"Harmony", "ハモリ"}) {
        MusicTrack track = melody;
        // A copy keeps the id of its source, and setTracksNeedingSynthesis names tracks by id, so
        // each added track gets a new one.
        track.id = QUuid::createUuid();
        track.name = QString::fromUtf8(name);
        track.characterName.clear();
        song->tracks.append(track);
    }
    std::unique_ptr<AppState> app = makeApp(shot, QStringLiteral("mixer-lines"));
    app->pianoRollVM().setDocument(*song);
    app->setTracksNeedingSynthesis({song->tracks[0].id});
    MixerPanelController controller;
    controller.show(*app);
    QWidget *panel = controller.panel();
    if (!panel)
        return shot.skip(QStringLiteral("no panel"));
    Shot::settle(20);
    // No voice chosen in the settings, then one chosen there.
    shot.eachLook([&] { shot.save(panel, QStringLiteral("mixer-strip-lines")); });
    // The voice is set in the config and as the selected character, under the same name. The two
    // added tracks have no voice of their own.
    app->editConfig([](NEUTRINOConfig &c) { c.selectedCharacterName = QStringLiteral("Kiritan"); });
    app->setSelectedCharacter(CharacterModel{QUuid::createUuid(), QStringLiteral("Kiritan"), QString()});
    Shot::settle(10);
    shot.eachLook([&] { shot.save(panel, QStringLiteral("mixer-strip-lines-settings-voice")); });
    return true;
}
