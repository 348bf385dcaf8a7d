/*
 * Runs a score through the NEUTRINO engine synchronously, so that a scene has a real take to draw.
 * The song is written as MusicXML into the caller's folder, the engine puts its results beside it,
 * and the model variant then loads them from there. Both asynchronous steps are waited out by
 * running the event loop on the calling thread. A failure is recorded on the shot and returned as
 * an empty optional.
 */
#include "stand_in_singer.h"

#include "editor/piano_roll_view_model.h"
#include "editor/synthesis_results/synthesis_alignment.h"
#include "screenshot_scene.h"
#include "synthesis/musicxml_exporter.h"
#include "synthesis/neutrino_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>

namespace orvel::screenshots {

namespace {

// Returns nothing, whether `done` came true or the time ran out, so callers must test the outcome
// themselves. Events are processed here because completions may arrive through the event loop.
template <typename Done> void waitFor(Done done, qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

QString StandInSinger::neutrinoFolder()
{
    // Resolved from the program's own folder, not the working directory: a program in /b/tools
    // gives /b/tools/../fake-neutrino/NEUTRINO.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../fake-neutrino/NEUTRINO"));
}

bool StandInSinger::isBuilt()
{
    return QFileInfo::exists(neutrinoFolder() + QStringLiteral("/bin/neutrino"));
}

std::optional<QString> StandInSinger::sing(Shot &shot, const MusicDocument &song,
                                           const QString &folder)
{
    // `skip` itself returns true, so the empty optional is what tells the caller to stop.
    if (!isBuilt()) {
        shot.skip(QStringLiteral(
            "the stand-in NEUTRINO is not built (cmake --build <dir> --target fake_neutrino_folder)"));
        return std::nullopt;
    }
    QDir().mkpath(folder);
    const QDir out(folder);
    QFile score(out.filePath(QStringLiteral("score.musicxml")));
    if (!score.open(QIODevice::WriteOnly)) {
        shot.skip(QStringLiteral("cannot write %1").arg(score.fileName()));
        return std::nullopt;
    }
    score.write(MusicXMLExporter::exportDocument(song).toUtf8());
    // Closing flushes the score to disk before the engine is given its path.
    score.close();

    NEUTRINOConfig config;
    config.neutrinoDirectory = neutrinoFolder();
    config.selectedCharacterName = QStringLiteral("TestVoiceA");
    config.numThreads = 1;
    NEUTRINOEngine engine;
    bool finished = false;
    // Stays false until the callback reports, so a run that outlasts the two minutes counts as
    // failed.
    bool success = false;
    engine.synthesizeAsync(
        config, score.fileName(), out.path(), [](double, const QString &, std::optional<double>) {},
        [](const QString &) {},
        [&](bool ok) {
            finished = true;
            success = ok;
        });
    waitFor([&] { return finished; }, 120000);
    const QString take = out.filePath(QStringLiteral("output.wav"));
    // The file alone proves nothing, as the folder is not emptied first and may hold an earlier
    // take.
    if (!success || !QFileInfo::exists(take)) {
        shot.skip(QStringLiteral("the stand-in NEUTRINO run failed"));
        return std::nullopt;
    }
    return take;
}

std::optional<QString> StandInSinger::singIntoModel(Shot &shot, PianoRollViewModel &model,
                                                    const QString &folder)
{
    // Cut down to the current track, because `sing` performs the first track of what it is given.
    const MusicDocument sung = model.document().documentWithTrack(model.currentTrackIndex());
    const std::optional<QString> take = sing(shot, sung, folder);
    if (!take)
        return std::nullopt;
    // The take lines up with the sung track's own first note, as after a
    // run from the editor; the song's other tracks may start earlier.
    const std::optional<int64_t> firstTick = firstNoteTick(sung);
    const QDir out(folder);
    model.loadSynthesizedF0(out.filePath(QStringLiteral("output.f0")), 0, firstTick, *take);
    model.loadSynthesizedTiming(out.filePath(QStringLiteral("timing.lab")), firstTick);
    // The waveform loads on the event loop: wait by running it.
    QFuture<void> loading = model.loadWaveform(*take, model.documentSwapSeq());
    waitFor([&] { return loading.isFinished(); }, 60000);
    Shot::settle(10);
    // The model's contents decide success; the message shows 1 or 0 for each result, to tell which
    // is absent.
    if (!model.waveform() || !model.editedPitchCurve() || !model.phonemes()) {
        shot.skip(QStringLiteral("the stand-in NEUTRINO's results did not load (waveform %1, "
                                 "curve %2, phonemes %3)")
                      .arg(bool(model.waveform()))
                      .arg(bool(model.editedPitchCurve()))
                      .arg(bool(model.phonemes())));
        return std::nullopt;
    }
    return take;
}

} // namespace orvel::screenshots
