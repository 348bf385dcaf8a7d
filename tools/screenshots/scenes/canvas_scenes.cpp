// The piano-roll canvas in its scroll host: a real song with Japanese lyrics
// on several tracks, and the same song after a run of the stand-in NEUTRINO
// (waveform, pitch curves, phonemes and the pitch-curve edit range).
#include "editor/piano_roll_view_model.h"
#include "editor/ui/piano_roll_canvas_host.h"
#include "editor/voice_color_store.h"
#include "screenshot_scene.h"
#include "synthesis/musicxml_exporter.h"
#include "synthesis/neutrino_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>

#include <cstdio>
#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

// The song's tracks that hold notes, with a voice on each so that the
// voices' colours tell them apart.
std::optional<MusicDocument> corpusSong(Shot &shot)
{
    // A song with its melody and its UTAU rendering side by side, both real
    // files of the corpus: two tracks of the same Japanese song.
    std::optional<MusicDocument> melody = shot.importCorpus(QStringLiteral("musicxml/ritsu_furusato.musicxml"));
    std::optional<MusicDocument> utau = shot.importCorpus(QStringLiteral("ust/ritsu_furusato.ust"));
    if (!melody || !utau || melody->tracks.isEmpty() || utau->tracks.isEmpty())
        return std::nullopt;
    MusicDocument song = *melody;
    MusicTrack second = utau->tracks.first();
    // The UST is written at its own resolution; bring it to the song's.
    if (utau->ppq != song.ppq && utau->ppq > 0) {
        for (NoteEvent &note : second.notes) {
            note.tick = note.tick * song.ppq / utau->ppq;
            note.duration = std::max<int64_t>(1, note.duration * song.ppq / utau->ppq);
        }
    }
    song.tracks[0].name = QStringLiteral("メロディ");
    song.tracks[0].characterName = QStringLiteral("TestVoiceA");
    second.name = QStringLiteral("UTAU");
    second.characterName = QStringLiteral("TestVoiceB");
    song.tracks.append(second);
    return song;
}

// Sings the current track with the stand-in NEUTRINO built beside this
// program and loads what it wrote into the model. False when it is missing
// or the run fails.
bool singWithStandIn(Shot &shot, PianoRollViewModel &model)
{
    const QString neutrino =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../fake-neutrino/NEUTRINO"));
    if (!QFileInfo::exists(neutrino + QStringLiteral("/bin/neutrino"))) {
        shot.skip(QStringLiteral("the stand-in NEUTRINO is not built (cmake --build <dir> --target fake_neutrino_folder)"));
        return false;
    }
    const QString folder = shot.scratchPath(QStringLiteral("canvas-synthesis"));
    QDir().mkpath(folder);
    const QString score = QDir(folder).filePath(QStringLiteral("score.musicxml"));
    QFile file(score);
    if (!file.open(QIODevice::WriteOnly)) {
        shot.skip(QStringLiteral("cannot write %1").arg(score));
        return false;
    }
    file.write(MusicXMLExporter::exportDocument(model.document().documentWithTrack(model.currentTrackIndex())).toUtf8());
    file.close();

    NEUTRINOConfig config;
    config.neutrinoDirectory = neutrino;
    config.selectedCharacterName = QStringLiteral("TestVoiceA");
    config.numThreads = 1;
    NEUTRINOEngine engine;
    bool finished = false;
    bool success = false;
    engine.synthesizeAsync(
        config, score, folder, [](double, const QString &, std::optional<double>) {}, [](const QString &) {},
        [&](bool ok) {
            finished = true;
            success = ok;
        });
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!success) {
        shot.skip(QStringLiteral("the stand-in NEUTRINO run failed"));
        return false;
    }
    const QDir out(folder);
    model.loadSynthesizedF0(out.filePath(QStringLiteral("output.f0")), 0, std::nullopt,
                            out.filePath(QStringLiteral("output.wav")));
    model.loadSynthesizedTiming(out.filePath(QStringLiteral("timing.lab")), std::nullopt);
    // The load finishes on the event loop: wait by running it.
    QFuture<void> loading = model.loadWaveform(out.filePath(QStringLiteral("output.wav")), model.documentSwapSeq());
    clock.restart();
    while (!loading.isFinished() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Shot::settle(10);
    if (!model.waveform() || !model.editedPitchCurve() || !model.phonemes()) {
        shot.skip(QStringLiteral("the stand-in NEUTRINO's results did not load (waveform %1, curve %2, phonemes %3)")
                      .arg(bool(model.waveform()))
                      .arg(bool(model.editedPitchCurve()))
                      .arg(bool(model.phonemes())));
        return false;
    }
    return true;
}

struct RollWindow
{
    explicit RollWindow(const MusicDocument &song)
    {
        colors = std::make_unique<VoiceColorStore>(nullptr);
        colors->setCharacterNames({QStringLiteral("TestVoiceA"), QStringLiteral("TestVoiceB")});
        model = std::make_unique<PianoRollViewModel>(nullptr, *colors);
        model->setDocument(song);
        model->resetUndoHistory();
        host = std::make_unique<PianoRollCanvasHost>(*model);
        host->resize(1280, 640);
        host->setWindowTitle(QStringLiteral("Orvel"));
    }

    std::unique_ptr<VoiceColorStore> colors;
    std::unique_ptr<PianoRollViewModel> model;
    std::unique_ptr<PianoRollCanvasHost> host;
};

} // namespace

ORVEL_SCREENSHOT_SCENE(canvas)
{
    const std::optional<MusicDocument> song = corpusSong(shot);
    if (!song)
        return shot.skip(QStringLiteral("corpus missing"));
    RollWindow roll(*song);
    PianoRollViewModel &model = *roll.model;
    model.setCurrentTrackIndex(0);
    const NoteList &notes = model.document().tracks[0].notes;
    if (notes.size() > 12) {
        // A selection, a slur and a breath, as an edit in progress would show them.
        MusicDocument edited = model.document();
        edited.tracks[0].notes[9].slurToNext = true;
        edited.tracks[0].notes[11].hasBreathAfter = true;
        model.setDocument(edited);
        model.setSelectedNoteIDs({notes[5].id, notes[6].id});
    }
    model.setPlayheadTick(notes.isEmpty() ? 0 : notes[3].tick);
    shot.eachLook([&] { shot.save(roll.host.get(), QStringLiteral("canvas")); });

    // Scale assist in warn mode with the rows of the scale only.
    ScaleAssist assist;
    assist.mode = ScaleAssistMode::Warn;
    assist.rootPitch = 60;
    model.setScaleAssist(assist);
    model.setScaleOnlyDisplay(true);
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja")}, screenshots::Look{false, QStringLiteral("en")}},
                  [&] { shot.save(roll.host.get(), QStringLiteral("canvas-scale")); });
    roll.host->close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(canvas_synthesis)
{
    const std::optional<MusicDocument> song = corpusSong(shot);
    if (!song)
        return shot.skip(QStringLiteral("corpus missing"));
    RollWindow roll(*song);
    PianoRollViewModel &model = *roll.model;
    if (!singWithStandIn(shot, model))
        return true;
    // An edit since the synthesis: one note moved (shaded), the curve brushed
    // there (red over the sung orange), and the edit range on the selection.
    MusicDocument edited = model.document();
    NoteEvent &moved = edited.tracks[0].notes[8];
    moved.pitch += 2;
    model.setDocument(edited);
    model.setPixelsPerBeat(160.0);
    const double at = model.seconds(moved.tick) + 0.1;
    for (int i = 0; i < 8; ++i)
        model.brushF0(at + 0.02 * i, double(moved.pitch));
    model.setF0BrushDragInProgress(false);
    model.setSelectedNoteIDs({moved.id});
    model.setF0EditMode(true);
    model.setPendingScrollToNoteID(moved.id);
    shot.eachLook([&] { shot.save(roll.host.get(), QStringLiteral("canvas-synthesis")); });
    roll.host->close();
    return true;
}
