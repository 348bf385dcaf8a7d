// A song written as MusicXML, sung by the stand-in NEUTRINO through the real
// engine, and its output read back with the editor's readers.
#include "base/private_temp_folder.h"
#include "model/phoneme_list.h"
#include "model/pitch_curve.h"
#include "synthesis/diagnosis.h"
#include "synthesis/musicxml_exporter.h"
#include "synthesis/neutrino_engine.h"
#include "synthesis/synthesis_gate.h"

#include "run_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvel {
namespace {

using test::ScopedEnv;
using test::waitUntil;

// Equal temperament from A4: pitch 69 gives 440 Hz, and 72 gives 440 × 2^(3/12), about 523.25 Hz.
double noteFrequency(int64_t pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// Holds the two-note song, the engine and what its callbacks report. A test calls start(), waits
// for `finished`, then reads `success`, the log and the output folder; revocode() runs again on
// that same folder and does its own waiting.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        song.title = QStringLiteral("Two notes");
        // At 120 BPM a quarter lasts 0.5 s: A4 from 0.5 to 1.5 s, C5 from 1.5 to 2.5 s.
        NoteEvent a(480, 960, 69);
        a.lyric = QStringLiteral("ら");
        NoteEvent c(1440, 960, 72);
        c.lyric = QStringLiteral("か");
        song.tracks[0].notes = {a, c};
        song.tracks[0].characterName = QStringLiteral("TestVoiceA");
        config.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
        config.selectedCharacterName = QStringLiteral("TestVoiceA");
        config.numThreads = 1;
    }

    // Returns while the run is still going. It leaves `finished` as it was, so a test that starts
    // a second run must clear it first. A failed assertion in here leaves only this method, and
    // the test then fails when its wait for `finished` runs out.
    void start()
    {
        scorePath = output.filePath(QStringLiteral("score.musicxml"));
        QFile score(scorePath);
        ASSERT_TRUE(score.open(QIODevice::WriteOnly));
        score.write(MusicXMLExporter::exportDocument(song).toUtf8());
        // Closing flushes the buffered text, so the score is whole on disk before the engine is
        // given its path.
        score.close();
        engine.synthesizeAsync(
            config, scorePath, output.path(),
            [this](double percentage, const QString &, std::optional<double>) { progress.append(percentage); },
            [this](const QString &line) { log.append(line); },
            [this](bool ok) {
                finished = true;
                success = ok;
            });
    }

    // Re-synthesis of the output folder, waiting for it to end.
    bool revocode(bool skipF0)
    {
        // An earlier run has left both flags true; unless they are cleared, the wait below would
        // return at once with the old result.
        finished = false;
        success = false;
        engine.revocodeAsync(
            config, output.path(), skipF0, [](double, const QString &, std::optional<double>) {},
            [this](const QString &line) { log.append(line); },
            [this](bool ok) {
                finished = true;
                success = ok;
            });
        // True means only that the run ended; whether it worked is in `success`, which callers
        // check separately.
        return waitUntil([this] { return finished; }, 120000);
    }

    // Tests compare this list before and after a run rather than asking for an empty one, so
    // scripts that were already in the folder do not count against them.
    QStringList leftoverScripts() const
    {
        return QDir(PrivateTempFolder::path()).entryList({QStringLiteral("rk_*.sh")}, QDir::Files);
    }

    MusicDocument song;
    NEUTRINOConfig config;
    QTemporaryDir output;
    QString scorePath;
    NEUTRINOEngine engine;
    QList<double> progress;
    QStringList log;
    bool finished = false;
    bool success = false;
};

TEST_F(EndToEndTest, SingsTheWrittenScore)
{
    const QStringList before = leftoverScripts();
    start();
    ASSERT_TRUE(waitUntil([this] { return finished; }, 120000)) << log.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(success) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_GE(*std::max_element(progress.cbegin(), progress.cend()), 99.0);

    // A plain PCM WAV header takes 44 bytes, so anything larger holds samples too.
    EXPECT_GT(QFileInfo(output.filePath(QStringLiteral("output.wav"))).size(), 44);
    const auto curve = PitchCurve::load(output.filePath(QStringLiteral("output.f0")));
    ASSERT_TRUE(curve);
    // Both times are the middle of their note, half a second from either edge, where the pitch
    // should have settled. The 3% allowed is about 13 Hz at A4, while a semitone is nearly 6%, so
    // a neighbouring note would fail.
    for (const auto &[seconds, pitch] : {std::pair{1.0, int64_t{69}}, std::pair{2.0, int64_t{72}}}) {
        const auto frame = curve->frameIndex(seconds);
        ASSERT_TRUE(frame) << seconds;
        EXPECT_NEAR(curve->frequencies[*frame], noteFrequency(pitch), noteFrequency(pitch) * 0.03) << seconds;
    }
    const auto timing = PhonemeList::load(output.filePath(QStringLiteral("timing.lab")));
    ASSERT_TRUE(timing);
    EXPECT_FALSE(timing->phonemes.isEmpty());
    EXPECT_EQ(leftoverScripts(), before);
}

TEST_F(EndToEndTest, ACancelledRunEndsAndLeavesNoScript)
{
    const QStringList before = leftoverScripts();
    {
        // A process gets its copy of the environment when it is launched, so the variable need
        // only be set until start() returns, and the block keeps it from reaching later runs.
        ScopedEnv hang("FAKE_NEUTRINO_MODE", "hang");
        start();
    }
    // Cancel once the synthesiser itself is running (and ignoring SIGTERM).
    ASSERT_TRUE(waitUntil([this] { return log.join(QLatin1Char('\n')).contains(QStringLiteral("inference")) || finished; },
                          120000))
        << log.join(QLatin1Char('\n')).toStdString();
    // The wait above also stops when the run ends early; that run would leave nothing to cancel,
    // so it fails here.
    ASSERT_FALSE(finished);
    engine.shell().cancel();
    // Cancelling still has to reach the completion callback, as a failure; without that call the
    // wait runs out.
    ASSERT_TRUE(waitUntil([this] { return finished; }, 30'000));
    EXPECT_FALSE(success);
    EXPECT_EQ(leftoverScripts(), before);
}

TEST_F(EndToEndTest, AnUndefinedLyricIsTracedBackToItsNote)
{
    {
        ScopedEnv undefined("FAKE_NEUTRINO_UNDEFINED", "か");
        start();
    }
    ASSERT_TRUE(waitUntil([this] { return finished; }, 120000));
    EXPECT_FALSE(success);
    const SynthesisLogAnalysis analysis = SynthesisGate::analyseFailure(log, song);
    // Only the second note is sung on か, so the set must hold its id and no other.
    EXPECT_EQ(analysis.noteIDs, QSet<QUuid>{song.tracks[0].notes[1].id}) << log.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(analysis.mapping.size(), 1);
    EXPECT_EQ(analysis.mapping[0].orvel, 1);
}

TEST_F(EndToEndTest, AMissingLibraryIsDiagnosed)
{
    {
        ScopedEnv missing("FAKE_NEUTRINO_MODE", "missing-library");
        start();
    }
    ASSERT_TRUE(waitUntil([this] { return finished; }, 120000));
    EXPECT_FALSE(success);
    const auto diagnosis = Diagnosis::from(log, config.neutrinoDirectory);
    ASSERT_TRUE(diagnosis) << log.join(QLatin1Char('\n')).toStdString();
    // The library's name comes from the log of this run, so finding it in the detail shows that
    // the failing line was quoted.
    EXPECT_TRUE(diagnosis->detail.contains(QStringLiteral("libsinsy.so")));
}

// The user's edited pitch curve and phoneme timing go back into NEUTRINO:
// both are read, never predicted again, and the curve survives the run.
TEST_F(EndToEndTest, ReSynthesisSingsTheEditedCurveAndTiming)
{
    start();
    ASSERT_TRUE(waitUntil([this] { return finished; }, 120000));
    ASSERT_TRUE(success) << log.join(QLatin1Char('\n')).toStdString();
    const QString f0Path = output.filePath(QStringLiteral("output.f0"));
    const QString timingPath = output.filePath(QStringLiteral("timing.lab"));

    std::optional<PitchCurve> curve = PitchCurve::load(f0Path);
    std::optional<PhonemeList> timing = PhonemeList::load(timingPath);
    ASSERT_TRUE(curve && timing);
    // Only voiced frames change; those at 0 stay unvoiced. 300 Hz is far from both written notes,
    // about 440 and 523 Hz, so a newly predicted curve cannot pass for the edited one.
    for (float &hz : curve->frequencies)
        if (hz > 0)
            hz = 300.0f;
    // One row fewer than the first run wrote makes the count in the expected message belong to the
    // edited file: had it written 10 rows, the log must now say 9.
    timing->phonemes.removeLast();
    ASSERT_TRUE(curve->write(f0Path) && timing->write(timingPath));
    const QByteArray editedCurve = curve->toBytes();
    const QString timingRead = QStringLiteral("read edited timing.lab (%1 rows)")
                                   .arg(timing->phonemes.size());

    // Drops the first run's lines, so the messages looked for below can only come from the
    // re-synthesis.
    log.clear();
    ASSERT_TRUE(revocode(true));
    ASSERT_TRUE(success) << log.join(QLatin1Char('\n')).toStdString();
    const QString both = log.join(QLatin1Char('\n'));
    EXPECT_TRUE(both.contains(timingRead)) << both.toStdString();
    EXPECT_TRUE(both.contains(QStringLiteral("read edited output.f0 (%1 frames)")
                                  .arg(curve->frequencies.size())))
        << both.toStdString();
    QFile after(f0Path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The frame count in the log is the same for the edited and the unedited curve; only this
    // comparison of bytes shows that the run left the edit in place.
    EXPECT_EQ(after.readAll(), editedCurve) << "the edited curve is the one sung";
    after.close();

    // Without --skip-f0 the curve is predicted anew from the score, on the
    // edited timing.
    log.clear();
    ASSERT_TRUE(revocode(false));
    ASSERT_TRUE(success) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(timingRead));
    const auto predicted = PitchCurve::load(f0Path);
    ASSERT_TRUE(predicted);
    const auto frame = predicted->frameIndex(1.0);
    ASSERT_TRUE(frame);
    // The file held 300 Hz here before the run. The check accepts about 427 to 453 Hz, so it
    // passes only if the curve was written anew.
    EXPECT_NEAR(predicted->frequencies[*frame], noteFrequency(69), noteFrequency(69) * 0.03);
    EXPECT_TRUE(leftoverScripts().filter(QStringLiteral("revocode")).isEmpty());
}

// A run that fails ends once, as a failure, with its script gone; while one
// runs, another is refused rather than started beside it.
TEST_F(EndToEndTest, AFailedRunAndABusyEngine)
{
    const QStringList before = leftoverScripts();
    {
        ScopedEnv fail("FAKE_NEUTRINO_MODE", "fail");
        start();
    }
    ASSERT_TRUE(waitUntil([this] { return finished; }, 120000));
    EXPECT_FALSE(success);
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("inference failed")));
    EXPECT_EQ(leftoverScripts(), before);

    // start() does not clear this, and the failed run has set it; left true, the last wait would
    // end before the cancelled run does.
    finished = false;
    {
        ScopedEnv hang("FAKE_NEUTRINO_MODE", "hang");
        start();
    }
    // The refusal below means something only while the first run holds the engine, so the test
    // stops here if that run is not going.
    ASSERT_TRUE(engine.shell().isRunning());
    // Both start as the opposite of what is expected, so the checks pass only if the callback
    // really ran and reported a failure.
    bool refusedDone = false;
    bool refusedOk = true;
    QStringList refusedLog;
    engine.revocodeAsync(
        config, output.path(), true, [](double, const QString &, std::optional<double>) {},
        [&](const QString &line) { refusedLog.append(line); },
        [&](bool ok) {
            refusedDone = true;
            refusedOk = ok;
        });
    // Nothing is waited for between the call and this check: the refusal has to arrive through the
    // callback before revocodeAsync returns.
    EXPECT_TRUE(refusedDone) << "refused at once";
    EXPECT_FALSE(refusedOk);
    EXPECT_FALSE(refusedLog.isEmpty());
    EXPECT_TRUE(engine.shell().isRunning()) << "the first run goes on";
    // The hanging run would not end by itself; cancelling it also shows that the refused call left
    // the first run's callbacks in place, as `finished` is set by them.
    engine.shell().cancel();
    ASSERT_TRUE(waitUntil([this] { return finished; }, 30000));
    EXPECT_FALSE(success);
    EXPECT_EQ(leftoverScripts(), before);
}

} // namespace
} // namespace orvel
