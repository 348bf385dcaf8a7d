#include "base/app_language.h"
#include "editor/canvas/canvas_time_axis.h"
#include "editor_fixture.h"
#include "neutrino_output_folder.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <limits>

namespace orvel {
namespace {

using test::EditorFixture;
using test::NeutrinoOutputFolder;
using test::note;
using test::song;
using test::track;

// Runs this thread's events until the future has finished (the waveform is
// applied on this thread once the background read is done).
void waitFor(QFuture<void> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30'000))
        << "the waveform's read never ended";
}

class PianoRollSynthesisResultsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // 4/4 at 120 BPM, first note at tick 0: NEUTRINO sings one bar (2 s) of rest first.
        model().setDocument(song({track({note(0, 480, 60, QStringLiteral("あ")),
                                          note(480, 480, 62, QStringLiteral("い"))})}));
    }

    NeutrinoOutputFolder out;
};

TEST_F(PianoRollSynthesisResultsTest, LoadsANeutrinoOutputFolder)
{
    const QString f0 = out.writePitchCurve(2000);
    const QString audio = out.writeAudio(10.0);
    // "a" starts at 2.0 s: the phonemes agree with the score's lead-in.
    const QString timing = out.writeTiming("0 20000000 sil\n20000000 25000000 a\n25000000 30000000 i\n");

    model().loadSynthesizedF0(f0, 2, int64_t(0), audio);
    ASSERT_TRUE(model().editedPitchCurve().has_value());
    EXPECT_EQ(model().editedPitchCurve()->frequencies.size(), 2000);
    EXPECT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.005);
    EXPECT_DOUBLE_EQ(model().originalPitchCurve()->frameIntervalSec, 0.005);
    EXPECT_TRUE(model().f0Calibrated());
    EXPECT_EQ(model().f0FilePath(), f0);
    EXPECT_EQ(model().f0TransposeSemitones(), 2);
    EXPECT_EQ(model().synthSnapshot().size(), 2);
    EXPECT_DOUBLE_EQ(model().f0DisplayOffsetSec(), 2.0);
    EXPECT_EQ(out.logged(QStringLiteral("[F0 calibrate] frameInterval = ")).size(), 1);
    EXPECT_EQ(out.logged(QStringLiteral("[F0 offset] lead-in from score = 2.000 s (firstNoteTick=0)")).size(), 1);

    model().loadSynthesizedTiming(timing, int64_t(0));
    ASSERT_TRUE(model().phonemes().has_value());
    EXPECT_EQ(model().phonemes()->phonemes.size(), 3);
    EXPECT_EQ(model().originalPhonemes(), model().phonemes());
    EXPECT_EQ(model().timingFilePath(), timing);
    EXPECT_TRUE(out.logged(QStringLiteral("[F0 offset] mismatch")).isEmpty());

    waitFor(model().loadWaveform(audio, model().documentSwapSeq()));
    ASSERT_NE(model().waveform(), nullptr);
    EXPECT_EQ(model().waveform()->totalFrames(), 10000);
    EXPECT_EQ(model().waveform()->samplesPerPeak(), 32);
    EXPECT_FALSE(model().isEditedF0ShorterThanAudio());
}

TEST_F(PianoRollSynthesisResultsTest, CalibratesAgainstTheAudioOrElseTheWaveform)
{
    struct Case { double audioSeconds; double interval; };
    const Case cases[] = {{10.0, 0.005}, {12.0, 0.00625}, {5.0, 0.0025}};
    for (const Case &c : cases) {
        const QString audio = out.writeAudio(c.audioSeconds);
        model().loadSynthesizedF0(out.writePitchCurve(2000), 0, int64_t(0), audio);
        EXPECT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, c.interval) << c.audioSeconds;
    }

    // Without readable audio the curve waits for the waveform.
    model().loadSynthesizedF0(out.writePitchCurve(1000), 0, int64_t(0), out.path(QStringLiteral("none.wav")));
    EXPECT_FALSE(model().f0Calibrated());
    waitFor(model().loadWaveform(out.writeAudio(10.0, 1000, QStringLiteral("late.wav")), model().documentSwapSeq()));
    EXPECT_TRUE(model().f0Calibrated());
    EXPECT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.01);

    // Once calibrated, a later waveform does not calibrate again.
    waitFor(model().loadWaveform(out.writeAudio(2.5, 1000, QStringLiteral("other.wav")), model().documentSwapSeq()));
    EXPECT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.01);
}

// A 12 s curve of 2,400 frames of 5 ms against takes of the stand-in's
// 576,000 samples (12 s at 48 kHz): one that lies about its length, through
// its frame count, channel count or rate, leaves the curve at 5 ms and says
// so; the take as sung, and one 4 % longer, time the curve as always.
TEST_F(PianoRollSynthesisResultsTest, ATakeThatLiesAboutItsLengthDoesNotRetimeTheCurve)
{
    const struct {
        const char *what;
        sf_count_t frames;
        int rate, channels;
        bool calibrated;
    } rows[] = {
        {"as sung", 576'000, 48'000, 1, true},
        {"4 % longer", 599'040, 48'000, 1, true},
        {"one frame", 1, 48'000, 1, false},
        {"64 channels over the same samples", 9'000, 48'000, 64, false},
        {"768 kHz", 576'000, 768'000, 1, false},
        {"1 Hz", 576'000, 1, 1, false},
    };
    const QString mismatch = QStringLiteral("[F0 calibrate] ⚠ the take's length");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const qsizetype before = out.logged(mismatch).size();
        const QString take =
            out.writeFrames(row.frames, row.rate, row.channels, QStringLiteral("take.wav"));
        model().loadSynthesizedF0(out.writePitchCurve(2400), 0, int64_t(0), take);
        ASSERT_TRUE(model().editedPitchCurve());
        EXPECT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.005);
        EXPECT_DOUBLE_EQ(model().originalPitchCurve()->frameIntervalSec, 0.005);
        EXPECT_EQ(model().f0Calibrated(), row.calibrated);
        const QStringList said = out.logged(mismatch).mid(before);
        EXPECT_EQ(said.size(), row.calibrated ? 0 : 1);
        if (!said.isEmpty())
            EXPECT_TRUE(
                said.first().contains(QStringLiteral("(2400 frames × 5.000 ms = 12.000 s)")))
                << said.first().toStdString();
    }
}

// The waveform of a mix of several takes is placed by the mix's lead-in, the
// curve and timing of the track's own take by that take's; the take's own
// waveform shares its curve's.
TEST_F(PianoRollSynthesisResultsTest, AMixsWaveformLeadsScoreTimeByTheMixsLeadIn)
{
    model().setDocument(song({track({note(1920, 480, 60, QStringLiteral("あ"))}),
                              track({note(0, 480, 64, QStringLiteral("い"))})}));
    model().loadSynthesizedF0(out.writePitchCurve(2000), 0, int64_t(1920), std::nullopt);
    ASSERT_EQ(model().f0DisplayOffsetSec(), 0.0);
    const QString audio = out.writeAudio(10.0);

    waitFor(model().loadWaveform(audio, model().documentSwapSeq(), 2.0));
    ASSERT_NE(model().waveform(), nullptr);
    EXPECT_EQ(model().waveformOffsetSec(), 2.0);
    const CanvasTimeAxis waveformAxis = CanvasTimeAxis::ofWaveform(model());
    EXPECT_EQ(waveformAxis.neutrinoOffsetSec, 2.0);
    EXPECT_DOUBLE_EQ(waveformAxis.xAtNeutrinoSeconds(2.0), 0.0);
    EXPECT_EQ(CanvasTimeAxis::of(model()).neutrinoOffsetSec, 0.0) << "the curve keeps its own";

    waitFor(model().loadWaveform(audio, model().documentSwapSeq()));
    EXPECT_EQ(model().waveformOffsetSec(), 0.0);
    model().loadSynthesizedF0(out.writePitchCurve(2000), 0, int64_t(0), std::nullopt);
    EXPECT_EQ(model().waveformOffsetSec(), 2.0) << "a bar of 4/4 at 120 BPM";
}

TEST_F(PianoRollSynthesisResultsTest, AWaveformReadForAReplacedSongIsDropped)
{
    const QString audio = out.writeAudio(3.0);
    QFuture<void> load = model().loadWaveform(audio, model().documentSwapSeq());
    // Another song is opened before the read comes back.
    model().setDocument(song({track({})}));
    model().resetUndoHistory();
    waitFor(load);
    EXPECT_EQ(model().waveform(), nullptr);

    // A read that is done before the song is swapped is dropped all the
    // same: the summary comes back through the event queue, after the swap.
    load = model().loadWaveform(audio, model().documentSwapSeq());
    QThreadPool::globalInstance()->waitForDone(); // the read is done; its result is queued
    model().setDocument(song({track({})}));
    model().resetUndoHistory();
    waitFor(load);
    EXPECT_EQ(model().waveform(), nullptr);

    // A model closed while its audio is read: the read ends, nothing is applied.
    {
        auto closing = std::make_unique<PianoRollViewModel>(m_settings, voiceColors());
        load = closing->loadWaveform(audio, closing->documentSwapSeq());
    }
    waitFor(load);

    // A missing file is applied as no waveform, and observers hear of it.
    model().applyLoadedWaveform(WaveformData::analyze(audio, 32), model().documentSwapSeq());
    ASSERT_NE(model().waveform(), nullptr);
    waitFor(model().loadWaveform(out.path(QStringLiteral("gone.wav")), model().documentSwapSeq()));
    EXPECT_EQ(model().waveform(), nullptr);
}

TEST_F(PianoRollSynthesisResultsTest, AFailedLoadForgetsTheCurveAndItsFile)
{
    const QString f0 = out.writePitchCurve(400);
    model().loadSynthesizedF0(f0, 0, int64_t(0), std::nullopt);
    ASSERT_TRUE(model().reloadSynthesizedF0(0));

    // The next run wrote no curve (a 3-byte file cannot be read).
    model().loadSynthesizedF0(out.writeBytes(QStringLiteral("broken.f0"), "abc"), 0, int64_t(0), std::nullopt);
    EXPECT_FALSE(model().originalPitchCurve().has_value());
    EXPECT_FALSE(model().editedPitchCurve().has_value());
    EXPECT_TRUE(model().synthSnapshot().isEmpty());
    EXPECT_FALSE(model().f0Calibrated());
    EXPECT_FALSE(model().f0FilePath().has_value());
    // The old run's file is still on disk, but it is not the current curve.
    EXPECT_FALSE(model().reloadSynthesizedF0(0));
    EXPECT_FALSE(model().editedPitchCurve().has_value());
}

TEST_F(PianoRollSynthesisResultsTest, ReloadKeepsTheCalibratedInterval)
{
    const QString f0 = out.writePitchCurve(1000, 220.0f);
    model().loadSynthesizedF0(f0, 0, int64_t(0), out.writeAudio(10.0));
    ASSERT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.01);
    out.writePitchCurve(1000, 330.0f); // the vocoder re-run rewrote the file
    EXPECT_TRUE(model().reloadSynthesizedF0(-3));
    EXPECT_EQ(model().editedPitchCurve()->frequencies.front(), 330.0f);
    EXPECT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.01);
    EXPECT_DOUBLE_EQ(model().originalPitchCurve()->frameIntervalSec, 0.01);
    EXPECT_EQ(model().f0TransposeSemitones(), -3);
    EXPECT_TRUE(model().f0Calibrated());
}

TEST_F(PianoRollSynthesisResultsTest, ReportsALeadInThatDisagreesWithThePhonemes)
{
    model().loadSynthesizedF0(out.writePitchCurve(600), 0, int64_t(0), std::nullopt);
    // The first sung phoneme starts at 2.5 s where the score predicts 2.0 s.
    model().loadSynthesizedTiming(out.writeTiming("0 25000000 sil\n25000000 27000000 a\n"), int64_t(0));
    EXPECT_EQ(out.logged(QStringLiteral("[F0 offset] mismatch")),
              QStringList{QStringLiteral("[F0 offset] mismatch: lead-in from phonemes 2.500 s, from score "
                                         "2.000 s (diff +0.500 s, firstNoteTick=0)")});

    // Only silences: nothing to compare.
    model().loadSynthesizedTiming(out.writeTiming("0 20000000 sil\n20000000 25000000 pau\n",
                                                  QStringLiteral("silent.lab")), int64_t(0));
    EXPECT_EQ(out.logged(QStringLiteral("[F0 offset] mismatch")).size(), 1);

    // An unreadable timing file leaves no phonemes.
    model().loadSynthesizedTiming(out.path(QStringLiteral("missing.lab")), int64_t(0));
    EXPECT_FALSE(model().phonemes().has_value());
    EXPECT_FALSE(model().originalPhonemes().has_value());
}

TEST_F(PianoRollSynthesisResultsTest, SavesTheEditedCurveAndTimingBackByteForByte)
{
    const QString f0 = out.writePitchCurve(4, 200.0f);
    const QString timing = out.writeTiming("0 500000 sil\n500000 1200000 k\n1200000 1400000 a\n");
    model().loadSynthesizedF0(f0, 0, int64_t(0), std::nullopt);
    model().loadSynthesizedTiming(timing, int64_t(0));
    EXPECT_FALSE(model().isTimingEdited());

    PitchCurve edited = *model().editedPitchCurve();
    edited.frequencies[1] = 250.0f;
    model().setEditedPitchCurve(edited);
    model().movePhonemeBoundary(2, 0.13);
    EXPECT_TRUE(model().isTimingEdited());
    EXPECT_FALSE(model().isDirty()) << "the song file holds no timing";

    QStringList progress;
    const auto error = model().saveEditedF0AndTiming(true, [&](const QString &line) { progress.append(line); });
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(progress.size(), 2);
    EXPECT_EQ(out.read(QStringLiteral("output.f0")), edited.toBytes());
    EXPECT_EQ(out.read(QStringLiteral("timing.lab")),
              QByteArray("0 500000 sil\n500000 1300000 k\n1300000 1400000 a\n"));
}

// An edit is unsung while it differs from what the last run sang: a loaded
// take sang nothing edited, a re-synthesis sang what it wrote, and undo or a
// reset back to the sung values leaves nothing unsung. A new take is sung
// from the score again.
TEST_F(PianoRollSynthesisResultsTest, AnEditIsUnsungWhileItDiffersFromWhatWasLastSung)
{
    const QString f0 = out.writePitchCurve(4, 200.0f);
    const QString timing = out.writeTiming("0 500000 sil\n500000 1200000 k\n1200000 1400000 a\n");
    model().loadSynthesizedF0(f0, 0, int64_t(0), std::nullopt);
    model().loadSynthesizedTiming(timing, int64_t(0));
    auto unsung = [&] {
        const PianoRollViewModel::UnsungEdits edits = model().unsungEdits();
        return std::pair{edits.pitch, edits.timing};
    };
    EXPECT_EQ(unsung(), std::pair(false, false));

    model().pushF0Undo(QStringLiteral("f0"));
    PitchCurve edited = *model().editedPitchCurve();
    edited.frequencies[1] = 250.0f;
    model().setEditedPitchCurve(edited);
    EXPECT_EQ(unsung(), std::pair(true, false));
    model().undo();
    EXPECT_EQ(unsung(), std::pair(false, false)) << "undone to the take's curve";
    model().redo();
    EXPECT_EQ(unsung(), std::pair(true, false));

    // A re-synthesis sang the curve and the unchanged timing.
    model().recordSungEdits(edited.frequencies, model().phonemes()->phonemes);
    EXPECT_EQ(unsung(), std::pair(false, false));
    EXPECT_TRUE(model().isF0Edited()) << "still edited against NEUTRINO's curve";
    model().movePhonemeBoundary(2, 0.13);
    EXPECT_EQ(unsung(), std::pair(false, true));
    model().recordSungEdits(std::nullopt, model().phonemes()->phonemes);
    EXPECT_EQ(unsung(), std::pair(false, false)) << "the curve sung earlier still counts";

    // The next full run's take replaces what was sung.
    model().loadSynthesizedF0(out.writePitchCurve(4, 210.0f, QStringLiteral("next.f0")), 0, int64_t(0),
                              std::nullopt);
    model().loadSynthesizedTiming(timing, int64_t(0));
    EXPECT_EQ(unsung(), std::pair(false, false));
    PitchCurve again = *model().editedPitchCurve();
    again.frequencies = edited.frequencies;
    model().setEditedPitchCurve(again);
    EXPECT_EQ(unsung(), std::pair(true, false)) << "the curve sung before this take is unsung again";
}

TEST_F(PianoRollSynthesisResultsTest, SavingReportsWhatCouldNotBeWritten)
{
    const AppLanguage &language = AppLanguage::shared();
    // Asked for a curve that is not there: fails before the timing.
    EXPECT_EQ(model().saveEditedF0AndTiming(true, {}),
              language.localized(QStringLiteral("編集f0の保存に失敗しました")));

    const QString timing = out.writeTiming("0 500000 sil\n500000 1200000 a\n");
    model().loadSynthesizedTiming(timing, int64_t(0));
    // The timing's folder disappears: an unedited timing need not be written ...
    model().setTimingFilePath(out.path(QStringLiteral("no/such/folder/timing.lab")));
    EXPECT_EQ(model().saveEditedF0AndTiming(false, {}), std::nullopt);
    // ... an edited one must be.
    model().movePhonemeBoundary(1, 0.04);
    EXPECT_EQ(model().saveEditedF0AndTiming(false, {}),
              language.localized(QStringLiteral("編集タイミングの保存に失敗しました")));
}

TEST_F(PianoRollSynthesisResultsTest, FindsAndDragsPhonemeBoundaries)
{
    // ppq 480 at 120 BPM and 80 points per beat: 1 s is 960 ticks, 160 points.
    model().setPhonemes(PhonemeList{{{0, 5000000, QStringLiteral("sil")},
                                     {5000000, 10000000, QStringLiteral("a")},
                                     {10000000, 20000000, QStringLiteral("i")}}});
    EXPECT_EQ(model().phonemeBoundary(0.0, 10.0), std::nullopt); // the first start is never a boundary
    EXPECT_EQ(model().phonemeBoundary(82.0, 5.0), qsizetype(1));
    EXPECT_EQ(model().phonemeBoundary(165.0, 5.0), std::nullopt); // exactly at the tolerance
    EXPECT_EQ(model().phonemeBoundary(164.0, 5.0), qsizetype(2));
    EXPECT_EQ(model().phonemeBoundary(120.0, 41.0), qsizetype(1)); // equal distance: lower index

    struct Move { qsizetype index; double seconds; int64_t start; };
    const Move moves[] = {
        {1, 5.0, 9999999},   // beyond the end of its row: one unit before it
        {1, -1.0, 1},        // before the start of the row before: one unit after it
        {1, 0.75, 7500000},
    };
    for (const Move &m : moves) {
        model().movePhonemeBoundary(m.index, m.seconds);
        EXPECT_EQ(model().phonemes()->phonemes[m.index].startNS, m.start) << m.seconds;
        EXPECT_EQ(model().phonemes()->phonemes[m.index - 1].endNS, m.start) << m.seconds;
    }
    const PhonemeList before = *model().phonemes();
    model().movePhonemeBoundary(1, std::numeric_limits<double>::infinity());
    model().movePhonemeBoundary(1, std::numeric_limits<double>::quiet_NaN());
    model().movePhonemeBoundary(1, 1e300);
    model().movePhonemeBoundary(7, 0.5);
    EXPECT_EQ(*model().phonemes(), before);
}

// A take is shown, and its pitch and timing tools act, only on the track its
// curve was sung for; a curve that names no track shows on every track.
TEST_F(PianoRollSynthesisResultsTest, TheTakeBelongsToTheTrackItWasSungFor)
{
    model().setDocument(song({track({note(0, 480, 60)}), track({note(0, 480, 64)}), track({note(0, 480, 67)})}));
    const QList<MusicTrack> tracks = model().document().tracks;
    struct Shown { const char *what; std::optional<QUuid> sungFor; qsizetype current; bool shown; };
    const Shown cases[] = {
        {"its own track", tracks[0].id, 0, true},
        {"the second track", tracks[0].id, 1, false},
        {"the third track", tracks[2].id, 1, false},
        {"a track no longer in the song", QUuid::createUuid(), 0, false},
        {"a curve that names no track", std::nullopt, 1, true},
    };
    for (const Shown &c : cases) {
        model().setPitchCurveTrackID(c.sungFor);
        model().setCurrentTrackIndex(c.current);
        EXPECT_EQ(model().showsTake(), c.shown) << c.what;
    }
}

TEST_F(PianoRollSynthesisResultsTest, ThePitchAndTimingToolsLeaveATakeSungForAnotherTrack)
{
    model().setDocument(song({track({note(0, 960, 60)}), track({note(0, 960, 64)})}));
    PitchCurve sung;
    sung.frequencies = QList<float>(400, 220.0f);
    PitchCurve edited = sung;
    edited.frequencies[10] = 230.0f;
    const PhonemeList rows{{{0, 5000000, QStringLiteral("pau")},
                            {5000000, 10000000, QStringLiteral("a")},
                            {10000000, 20000000, QStringLiteral("i")}}};
    model().setPitchCurveTrackID(model().document().tracks[0].id);
    model().setF0EditMode(true);
    model().setTimingEditMode(true);
    model().setSelectedNoteIDs({});
    model().setPlayheadTick(480);

    const std::pair<const char *, std::function<void()>> tools[] = {
        {"brush", [this] { model().brushF0(0.5, 72.0); }},
        {"vibrato", [this] { model().applyVibrato(40.0, 5.5); }},
        {"smoothing", [this] { model().smoothF0(9); }},
        {"straightening", [this] { model().straightenF0(); }},
        {"reset", [this] { model().resetF0(); }},
        {"boundary drag", [this] { model().movePhonemeBoundary(1, 0.2); }},
    };
    for (const qsizetype current : {qsizetype(1), qsizetype(0)}) {
        model().setCurrentTrackIndex(current);
        const bool own = current == 0;
        EXPECT_EQ(model().f0EditActive(), own);
        EXPECT_EQ(model().timingEditActive(), own);
        EXPECT_EQ(model().phonemeBoundary(80.0, 10.0).has_value(), own);
        for (const auto &[what, use] : tools) {
            model().setOriginalPitchCurve(sung);
            model().setEditedPitchCurve(edited);
            model().setPhonemes(rows);
            model().resetUndoHistory();
            model().setF0BrushDragInProgress(false);
            use();
            const bool changed = model().editedPitchCurve()->frequencies != edited.frequencies
                                 || model().phonemes() != rows;
            EXPECT_EQ(changed, own) << what << " on track " << current;
            EXPECT_EQ(model().undoStack().isEmpty(), !own || QByteArray(what) == "boundary drag")
                << what << " on track " << current;
        }
    }
    // The stored modes are kept for the take's own track.
    EXPECT_TRUE(model().f0EditMode());
    EXPECT_TRUE(model().timingEditMode());
}

TEST_F(PianoRollSynthesisResultsTest, ComparesTheEditedCurveWithTheAudioLength)
{
    struct Case { int frames; bool shorter; double beyond; };
    const Case cases[] = {{1920, false, 0.4}, {1880, true, 0.6}, {2100, false, -0.5}};
    model().applyLoadedWaveform(WaveformData::analyze(out.writeAudio(10.0), 32), model().documentSwapSeq());
    EXPECT_DOUBLE_EQ(model().audioSecondsBeyondEditedF0(), 10.0); // no curve yet
    EXPECT_FALSE(model().isEditedF0ShorterThanAudio());
    for (const Case &c : cases) {
        PitchCurve curve;
        curve.frequencies = QList<float>(c.frames, 220.0f); // 5 ms frames
        model().setEditedPitchCurve(curve);
        EXPECT_EQ(model().isEditedF0ShorterThanAudio(), c.shorter) << c.frames;
        EXPECT_NEAR(model().audioSecondsBeyondEditedF0(), c.beyond, 1e-9) << c.frames;
    }
    model().setWaveform(nullptr);
    EXPECT_EQ(model().audioSecondsBeyondEditedF0(), 0.0);
}

// After a mix of several tracks the waveform runs as long as the longest
// voice, while the curve is one track's: only the audio that track sang
// tells whether its curve stops short.
TEST_F(PianoRollSynthesisResultsTest, ComparesTheCurveWithTheAudioOfTheTakeItWasSungWith)
{
    struct Case
    {
        const char *what;
        std::optional<double> takeSeconds; // the curve's own audio, none when unreadable
        double waveformSeconds;
        int editedFrames; // 2000 as sung (10 s in 5 ms frames)
        bool shorter;
        double beyond;
    };
    const Case cases[] = {
        {"one track, as sung", 10.0, 10.0, 2000, false, 0.0},
        {"one track, curve cut short", 10.0, 10.0, 1880, true, 0.6},
        {"mix sung on by a later track", 10.0, 14.0, 2000, false, 0.0},
        {"mix, own curve cut short", 10.0, 14.0, 1880, true, 0.6},
        {"own audio unreadable: the waveform", std::nullopt, 10.0, 1880, true, 0.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString take = c.takeSeconds ? out.writeAudio(*c.takeSeconds, 1000, QStringLiteral("track.wav"))
                                           : out.path(QStringLiteral("missing.wav"));
        model().setWaveform(nullptr);
        model().setF0Calibrated(false);
        model().applyLoadedWaveform(
            WaveformData::analyze(out.writeAudio(c.waveformSeconds, 1000, QStringLiteral("mix.wav")), 32),
            model().documentSwapSeq());
        model().loadSynthesizedF0(out.writePitchCurve(2000), 0, int64_t(0), take);
        ASSERT_DOUBLE_EQ(model().editedPitchCurve()->frameIntervalSec, 0.005);
        PitchCurve edited = *model().editedPitchCurve();
        edited.frequencies.resize(c.editedFrames);
        model().setEditedPitchCurve(edited);
        EXPECT_EQ(model().isEditedF0ShorterThanAudio(), c.shorter);
        EXPECT_NEAR(model().audioSecondsBeyondEditedF0(), c.beyond, 1e-9);
    }
}

TEST_F(PianoRollSynthesisResultsTest, LeadInOfASongWithoutNotesIsZeroAndNamesNoTick)
{
    model().setDocument(song({track({})}));
    model().loadSynthesizedF0(out.writePitchCurve(100), 0, std::nullopt, std::nullopt);
    EXPECT_EQ(model().f0DisplayOffsetSec(), 0.0);
    EXPECT_EQ(out.logged(QStringLiteral("[F0 offset] lead-in from score = 0.000 s (firstNoteTick=nil)")).size(), 1);
}

TEST_F(PianoRollSynthesisResultsTest, MarksTheNotesAFailedRunsLogBlames)
{
    MusicDocument document = model().document();
    document.tracks[0].notes[1].lyric = QStringLiteral(" \n");
    model().setDocument(document);
    const QUuid sung = document.tracks[0].notes[0].id;
    const QUuid blank = document.tracks[0].notes[1].id;
    const QUuid gone = QUuid::createUuid();

    const MusicDocument *analysed = nullptr;
    auto blameNothing = [&](const QStringList &, const MusicDocument &d) {
        analysed = &d;
        return SynthesisLogAnalysis{};
    };
    model().setLastSynthesisLogMapping({{1, 1}});
    model().markNotesFromSynthesisLog({QStringLiteral("ok")}, blameNothing);
    EXPECT_TRUE(model().noteIssues().isEmpty());
    EXPECT_EQ(model().lastSynthesisLogMapping(), (QList<NoteNumberMapping>{{1, 1}}));
    EXPECT_EQ(analysed, &model().document());

    MusicDocument exported = document;
    exported.title = QStringLiteral("as exported");
    model().setLastSynthesisExport(exported);
    model().setNoteIssues({{sung, NoteIssue::Overlap}});
    auto blame = [&](const QStringList &log, const MusicDocument &d) {
        EXPECT_EQ(log, QStringList{QStringLiteral("error at note 2")});
        EXPECT_EQ(d.title, QStringLiteral("as exported"));
        return SynthesisLogAnalysis{{sung, blank, gone}, {{2, 1}, {3, 2}}};
    };
    model().markNotesFromSynthesisLog({QStringLiteral("error at note 2")}, blame);
    EXPECT_EQ(model().lastSynthesisLogMapping(), (QList<NoteNumberMapping>{{2, 1}, {3, 2}}));
    const PianoRollViewModel::NoteIssueMap expected{{sung, NoteIssue::UnreadableLyric},
                                                    {blank, NoteIssue::EmptyLyric},
                                                    {gone, NoteIssue::EmptyLyric}};
    EXPECT_EQ(model().noteIssues(), expected);
}

} // namespace
} // namespace orvel
