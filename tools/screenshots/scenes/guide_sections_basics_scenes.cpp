// The guide's first five sections (overview, parts of the screen, workflow,
// tools, lyrics) in both themes, and the guide's own pictures of the real
// windows: a two-track song sung through the stand-in NEUTRINO, so the mini
// player and the curves show.
//
// guide_pictures writes GuideEditor, GuideRoll and GuideToolbar, dark and in
// Japanese, into the output folder; with ORVEL_GUIDE_PICTURES_DIR set it also
// writes them there under their plain names (resources/pictures/ is where the
// guide reads them from).
#include "app/app_state.h"
#include "app/web_services/null_web_services.h"
#include "app/ui/main_window/editor_toolbar.h"
#include "app/ui/piano_roll_window/editor_transport_strip.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/main_window.h"
#include "app/ui/main_window/main_window_column.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "app/ui/piano_roll_window/piano_roll_view.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "editor/piano_roll_view_model.h"
#include "guide_section_shot.h"
#include "quiet_wav_player.h"
#include "returning_user_environment.h"
#include "stand_in_singer.h"
#include "synthesis/neutrino_engine.h"
#include "synthesis/ui/quick_synth_overlay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QUuid>

using namespace orvel;
using namespace orvel::screenshots;

namespace {

bool shootSection(Shot &shot, GuideSection section, const QString &name)
{
    GuideSectionShot what{section, name,
                          japaneseLooks() + QList<Look>{Look{true, QStringLiteral("en"), 0},
                                                        Look{false, QStringLiteral("ja"), 2}}};
    // The demos frozen a third into their loop.
    what.stillDemos = true;
    return shootGuideSection(shot, what);
}

void waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Writes a guide picture under its plain name where the guide keeps them.
void keepPicture(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVEL_GUIDE_PICTURES_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // Quality 0 is PNG's strongest compression.
    const bool written = image.save(path, "PNG", 0);
    std::fprintf(stderr, "%s %s (%lld bytes)\n", written ? "wrote" : "could not write",
                 qPrintable(path), written ? qlonglong(QFileInfo(path).size()) : 0LL);
}

bool savePicture(Shot &shot, const QImage &image, const QString &name)
{
    QLabel stage;
    stage.setPixmap(QPixmap::fromImage(image));
    stage.setGeometry(0, 0, image.width(), image.height());
    keepPicture(image, name);
    return shot.save(&stage, name);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_sections_overview)
{
    return shootSection(shot, GuideSection::Overview, QStringLiteral("guide-section-overview"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_diagram)
{
    return shootSection(shot, GuideSection::Diagram, QStringLiteral("guide-section-diagram"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_workflow)
{
    return shootSection(shot, GuideSection::Workflow, QStringLiteral("guide-section-workflow"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_tools)
{
    return shootSection(shot, GuideSection::Tools, QStringLiteral("guide-section-tools"));
}

ORVEL_SCREENSHOT_SCENE(guide_sections_lyrics)
{
    return shootSection(shot, GuideSection::Lyrics, QStringLiteral("guide-section-lyrics"));
}

ORVEL_SCREENSHOT_SCENE(guide_pictures)
{
    if (!StandInSinger::isBuilt())
        return shot.skip(QStringLiteral("the stand-in NEUTRINO is not built"));
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.ust"));
    if (!song || song->tracks.isEmpty())
        return shot.skip(QStringLiteral("the fixture song did not import"));
    song->title = QStringLiteral("夕焼けの帰り道");
    song->tracks[0].name = QStringLiteral("メロディ");
    // Two more voices under the tune, so the song is a small arrangement.
    const struct {
        const char *name;
        int semitones;
    } voices[] = {{"ハモリ", -4}, {"コーラス", -7}};
    const MusicTrack tune = song->tracks[0];
    for (const auto &voice : voices) {
        MusicTrack part = tune;
        part.id = QUuid::createUuid();
        part.name = QString::fromUtf8(voice.name);
        for (NoteEvent &note : part.notes) {
            note.id = QUuid::createUuid();
            note.pitch += voice.semitones;
        }
        song->tracks.append(part);
    }
    for (MusicTrack &track : song->tracks)
        track.characterName = QStringLiteral("TestVoiceA");

    const QString folder = shot.scratchPath(QStringLiteral("guide-pictures"));
    // A user who has seen the first-run sheets, so none covers the window.
    AppStateEnvironment env = returningUserEnvironment(folder);
    env.makeWAVPlayer = [] { return std::make_unique<QuietWAVPlayer>(); };
    AppState state(env);
    state.editConfig([](NEUTRINOConfig &c) {
        c.neutrinoDirectory = StandInSinger::neutrinoFolder();
        c.selectedCharacterName = QStringLiteral("TestVoiceA");
    });
    PianoRollViewModel &model = state.pianoRollVM();
    model.setDocument(*song);
    model.resetUndoHistory();
    model.setCurrentTrackIndex(0);
    state.setShowHome(false);
    state.setProjectFilePath(QDir(folder).filePath(QStringLiteral("夕焼けの帰り道.rkproj")));

    const std::optional<QString> take =
        StandInSinger::singIntoModel(shot, model, QDir(folder).filePath(QStringLiteral("take")));
    if (!take)
        return true;
    model.setShowPitchCurve(true);
    // One stretch of the curve edited, so the top bar offers re-synthesis
    // with f0.
    if (std::optional<PitchCurve> edited = model.editedPitchCurve()) {
        for (qsizetype i = 1400; i < std::min<qsizetype>(1800, edited->frequencies.size()); ++i)
            if (edited->frequencies[i] > 0)
                edited->frequencies[i] *= 1.03f;
        model.setEditedPitchCurve(*edited);
    }
    Take first;
    first.id = QUuid::createUuid();
    first.createdAt = QDateTime::currentDateTime();
    first.wavPath = *take;
    first.characterName = QStringLiteral("TestVoiceA");
    first.title = song->title;
    first.noteCount = tune.notes.size() * song->tracks.size();
    state.setTakeHistory({first});
    state.wavPlayer().load(*take);
    first.durationSec = state.wavPlayer().duration();
    state.setTakeHistory({first});
    state.setLastSynthesizedWAV(*take);

    shot.apply(Look{true, QStringLiteral("ja"), 0});
    NullWebServices services;
    MainWindowParts parts;
    parts.editor = [](AppState &s) -> QWidget * {
        auto *view = new EditorView(s);
        view->setPaneContentFactory([&s](QWidget *parent) { return new PianoRollView(s, parent); });
        return view;
    };
    MainWindow window(state, services, MenuCommands{}, parts);
    window.resize(1280, 720);
    window.show();
    MiniPlayerCluster *cluster = window.column()->cluster();
    waitFor([&] { return bool(cluster->overlay()->isVisible()); }, 3000);
    // The mini player reads the take's waveform in the background.
    QElapsedTimer reading;
    reading.start();
    while (reading.elapsed() < 2000)
        Shot::settle(1);

    // The main window, then its top bar down to the transport strip.
    window.raise();
    Shot::settle(20);
    const QImage editor = shot.grab(&window).toImage();
    savePicture(shot, editor, QStringLiteral("GuideEditor"));
    auto *strip = window.findChild<EditorTransportStrip *>();
    auto *topBar = window.findChild<EditorToolbar *>();
    if (strip && topBar) {
        const int top = topBar->mapTo(&window, QPoint()).y();
        const int bottom = strip->mapTo(&window, QPoint(0, strip->height())).y();
        savePicture(shot, editor.copy(0, top, editor.width(), bottom - top),
                    QStringLiteral("GuideToolbar"));
    } else {
        shot.skip(QStringLiteral("no top bar or transport strip in the main window"));
    }

    // The piano-roll window over the same song.
    PianoRollWindowController controller;
    controller.show(state);
    PianoRollPanel *panel = controller.panel();
    if (!panel)
        return shot.skip(QStringLiteral("no piano-roll panel"));
    Shot::settle(30);
    panel->raise();
    Shot::settle(20);
    savePicture(shot, shot.grab(panel).toImage(), QStringLiteral("GuideRoll"));
    panel->close();
    // The edited stretch was only for the pictures: closed over it, the
    // window would ask whether to sing it first.
    model.resetF0();
    window.close();
    return true;
}
