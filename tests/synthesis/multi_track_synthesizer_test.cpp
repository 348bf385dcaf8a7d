#include "synthesis/multi_track_synthesizer.h"

#include "synthesis/musicxml_exporter.h"
#include "synthesis/neutrino_engine.h"

#include "audio_test_files.h"
#include "run_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

using test::DecodedAudio;
using test::readWithSndfile;
using test::ScopedEnv;
using test::waitUntil;

// Builds a track of two adjoining notes, ticks 480 to 960 and 960 to 1440, the second two
// semitones higher and always sung on "ら". Tracks made here share the same timing, so their
// lead-ins are alike and no take is shifted in the mix; the tests that compare sample i of a take
// with sample i of the mix depend on that.
MusicTrack sungTrack(const QString &name, const QString &voice, const QString &lyric, int64_t pitch)
{
    MusicTrack track;
    track.name = name;
    track.characterName = voice;
    NoteEvent first(480, 480, pitch);
    first.lyric = lyric;
    NoteEvent second(960, 480, pitch + 2);
    second.lyric = QStringLiteral("ら");
    track.notes = {first, second};
    return track;
}

TEST(MultiTrackSynthesizerTest, TheGainRuleFollowsMuteSoloAndVolume)
{
    MusicDocument song;
    song.tracks = {MusicTrack{}, MusicTrack{}, MusicTrack{}};
    // The loop runs from -1 to size() inclusive, so three tracks give five gains, and the first
    // and last entries probe an index just outside the list.
    auto gains = [&song] {
        QList<float> g;
        for (qsizetype i = -1; i <= song.tracks.size(); ++i)
            g.append(MultiTrackSynthesizer::mixVolume(song, i));
        return g;
    };
    // Outside the list on both ends gives 0.
    EXPECT_EQ(gains(), (QList<float>{0, 1, 1, 1, 0}));
    song.tracks[0].volume = 2.0;
    song.tracks[1].volume = -0.5;
    song.tracks[2].volume = std::numeric_limits<double>::quiet_NaN();
    // The volume is clamped to 0 through 1.5: 2.0 becomes 1.5 and -0.5 becomes 0. NaN also becomes
    // 0, so it cannot reach the samples. The values used are exact in binary, which lets the lists
    // be compared with ==.
    EXPECT_EQ(gains(), (QList<float>{0, 1.5f, 0, 0, 0}));
    song.tracks[0].volume = song.tracks[1].volume = song.tracks[2].volume = 0.5;
    song.tracks[1].isMuted = true;
    EXPECT_EQ(gains(), (QList<float>{0, 0.5f, 0, 0.5f, 0}));
    song.tracks[1].isMuted = false;
    song.tracks[1].isSolo = true;
    // One audible solo brings the other tracks to 0, and the soloed one keeps its own volume of
    // 0.5; solo does not raise it to 1.
    EXPECT_EQ(gains(), (QList<float>{0, 0, 0.5f, 0, 0}));
    // A soloed track that is itself muted silences nobody.
    song.tracks[1].isMuted = true;
    EXPECT_EQ(gains(), (QList<float>{0, 0.5f, 0, 0.5f, 0}));
}

TEST(MultiTrackSynthesizerTest, OverallPercentageNeverReachesAHundredBeforeTheMix)
{
    struct Case {
        qsizetype step, count;
        double track, overall;
    };
    // The rule is (step + track / 100) / count * 100, with the track's share first held to 0
    // through 100 and the outcome capped at 99. Step 1 of 4 at 50 gives 1.5 / 4, or 37.5; step 1
    // of 2 at 100 would give 100 and is cut to 99; a share of 150 counts as 100, hence 50. A count
    // of 0 gives 0 instead of a division by zero.
    const Case cases[] = {{1, 4, 50, 37.5}, {1, 2, 100, 99},      {0, 2, 150, 50},
                          {0, 2, -20, 0},   {2, 3, 0, 200.0 / 3}, {0, 0, 50, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(MultiTrackSynthesizer::overallPercentage(c.step, c.count, c.track),
                         c.overall)
            << c.step << "/" << c.count << " at " << c.track;
}

TEST(MultiTrackSynthesizerTest, EachTrackSingsItsOwnTitledScoreInItsOwnFolder)
{
    QTemporaryDir base;
    MusicDocument song;
    song.title = QStringLiteral("Song");
    song.tracks = {
        sungTrack(QStringLiteral("A/B"), QStringLiteral("TestVoiceA"), QStringLiteral("さ"), 60),
        sungTrack(QStringLiteral("Alto"), QString(), QStringLiteral("さ"), 60),
        sungTrack(QStringLiteral("C D"), QStringLiteral("TestVoiceB"), QStringLiteral("さ"), 64)};
    song.tracks[2].pan = 1.7;
    song.tracks[2].volume = 0.25;
    // Planning also writes to disk: it creates the folders and the scores, which is why the score
    // can be opened below without anything having been sung. "Alto" has no voice and is left out
    // of the plans without being a failure.
    const auto planning = MultiTrackSynthesizer::makePlans(song, base.path(), true);
    ASSERT_FALSE(planning.failure);
    ASSERT_EQ(planning.plans.size(), 2);
    const auto &first = planning.plans[0];
    const auto &second = planning.plans[1];
    EXPECT_EQ(first.trackIndex, 0);
    EXPECT_EQ(second.trackIndex, 2);
    EXPECT_EQ(first.outputDir, base.filePath(QStringLiteral("track1_A_B")));
    // The folder number counts the plans, not the tracks: "C D" is track index 2 but the second
    // plan, so its folder starts with "track2_". Use trackIndex, not the folder number, to get
    // back to the song.
    EXPECT_EQ(second.outputDir, base.filePath(QStringLiteral("track2_C_D")));
    EXPECT_EQ(second.xmlPath, second.outputDir + QStringLiteral("/score.musicxml"));
    EXPECT_EQ(second.wavPath, second.outputDir + QStringLiteral("/output.wav"));
    EXPECT_EQ(second.characterName, QStringLiteral("TestVoiceB"));
    EXPECT_EQ(second.volume, 0.25f);
    // A pan of 1.7 is limited to 1.0 when the plan is made, while the volume of 0.25 passes
    // through unchanged.
    EXPECT_EQ(second.pan, 1.0f);

    QFile score(second.xmlPath);
    ASSERT_TRUE(score.open(QIODevice::ReadOnly));
    // The single-track song must be the very one the plan exported, so both go through the same
    // exporter and are compared as text. Its title joins the song title and the raw track name,
    // keeping the blank that the folder name turns into "_". The track keeps its id.
    const MusicDocument single = MultiTrackSynthesizer::trackSong(song, 2);
    EXPECT_EQ(single.title, QStringLiteral("Song_C D"));
    ASSERT_EQ(single.tracks.size(), 1);
    EXPECT_EQ(single.tracks[0].id, song.tracks[2].id);
    EXPECT_EQ(QString::fromUtf8(score.readAll()), MusicXMLExporter::exportDocument(single));
    EXPECT_EQ(MultiTrackSynthesizer::trackSong(song, 1).title, QStringLiteral("Song_Alto"));

    // Without the include-muted flag a muted track is not planned at all.
    song.tracks[0].isMuted = true;
    // Only "C D" is left: the first track is now muted and "Alto" still has no voice.
    EXPECT_EQ(MultiTrackSynthesizer::makePlans(song, base.path(), false).plans.size(), 1);
}

// A track's folder is named so that the file system takes it and a listing
// shows it as it is: "/" and blanks, line and paragraph separators among
// them, become "_"; control characters and the direction controls go, or an
// override would show the name's end reversed; a long name is cut between
// characters to fit one name beside its prefix.
TEST(MultiTrackSynthesizerTest, FolderNamesArePlainAndFitOneName)
{
    const struct {
        QString track;
        QString folder;
    } cases[] = {
        {QStringLiteral("A/B"), QStringLiteral("track1_A_B")},
        {QString::fromUtf16(u"a\u202Eb.txt\u007Fx"), QStringLiteral("track1_ab.txtx")},
        {QString::fromUtf16(u"Lead \u2067y\u2069"), QStringLiteral("track1_Lead_y")},
        {QString::fromUtf16(u"ring\u0007bell"), QStringLiteral("track1_ringbell")},
        {QString::fromUtf16(u"two\u2028lines\u2029"), QStringLiteral("track1_two_lines_")},
        {QString::fromUtf16(u"\u202A\u2066\u0007\u007F\u2069\u202C"), QStringLiteral("track1_")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MultiTrackSynthesizer::folderName(1, c.track), c.folder) << c.track.toStdString();

    // 90 × "あ" is 270 bytes: 82 of them (246 bytes) fit beside "track1_".
    const QString folder = MultiTrackSynthesizer::folderName(1, QString(90, QChar(u'あ')));
    // The limit is in UTF-8 bytes, not characters: the 7 bytes of "track1_" and 82 × 3 make 253,
    // and an 83rd character would make 256.
    EXPECT_LE(folder.toUtf8().size(), 255);
    EXPECT_EQ(folder, QStringLiteral("track1_") + QString(82, QChar(u'あ')));
}

// Holds what one whole run needs and records what its callbacks report. Members are destroyed in
// reverse order, so the synthesizer and the engine are gone before the temporary folder is
// removed.
class MultiTrackRunTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        song.title = QStringLiteral("Duet");
        config.neutrinoDirectory = QStringLiteral(ORVEL_FAKE_NEUTRINO);
        config.selectedCharacterName = QStringLiteral("TestVoiceA");
        config.numThreads = 1;
    }

    // Starts the synthesis and blocks until the result callback has filled `result`, so the tests
    // can read it as if the call were synchronous. The step callback records first and then calls
    // onStep directly, so a hook acts at exactly that step, before the run goes on.
    void run(bool includeMuted = true)
    {
        synthesizer.synthesizeAll(
            song, config, base.path(), engine, includeMuted,
            [this](qsizetype step, qsizetype count, const QString &name, const QString &) {
                steps.append({step, count});
                names.append(name);
                if (onStep)
                    onStep(step, count);
            },
            [this](double p) { percentages.append(p); },
            [this](const QString &line) { log.append(line); },
            [this](const MultiTrackSynthesizer::Result &r) { result = r; });
        ASSERT_TRUE(waitUntil([this] { return result.has_value(); }, 120000)) << logText();
    }

    std::string logText() const { return log.join(QLatin1Char('\n')).toStdString(); }
    // Here n is the folder number, starting at 1, and the name must already be in its cleaned
    // folder form, since it goes into the path as given.
    QString take(int n, const QString &name) const
    {
        return base.filePath(QStringLiteral("track%1_%2/output.wav").arg(n).arg(name));
    }

    QTemporaryDir base;
    MusicDocument song;
    NEUTRINOConfig config;
    NEUTRINOEngine engine;
    MultiTrackSynthesizer synthesizer;
    QList<std::pair<qsizetype, qsizetype>> steps;
    QStringList names;
    QList<double> percentages;
    QStringList log;
    // Optional hook that a test sets before the run to interfere at a given step; an empty one is
    // skipped.
    std::function<void(qsizetype, qsizetype)> onStep;
    std::optional<MultiTrackSynthesizer::Result> result;
};

// Two voices and a muted third: each sings into its own folder, and the mix
// holds the first hard left at full volume, the second hard right at half,
// and nothing of the muted one.
TEST_F(MultiTrackRunTest, TracksSingIntoTheirFoldersAndMixByTheGainRule)
{
    song.tracks = {
        sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
        sungTrack(QStringLiteral("Harmony"), QStringLiteral("TestVoiceB"), QStringLiteral("ら"),
                  64),
        sungTrack(QStringLiteral("Muted"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 72)};
    song.tracks[0].pan = -1.0;
    song.tracks[1].pan = 1.0;
    song.tracks[1].volume = 0.5;
    song.tracks[2].isMuted = true;
    run();
    ASSERT_TRUE(result->success) << logText();
    EXPECT_TRUE(result->isComplete());
    EXPECT_EQ(result->mixPath, base.filePath(QStringLiteral("mix.wav")));
    EXPECT_EQ(result->trackWAVPaths,
              (QStringList{take(1, QStringLiteral("Lead")), take(2, QStringLiteral("Harmony")),
                           take(3, QStringLiteral("Muted"))}));
    EXPECT_EQ(result->trackIDs,
              (QList<QUuid>{song.tracks[0].id, song.tracks[1].id, song.tracks[2].id}));
    EXPECT_EQ(result->scale, 1.0f);

    const auto lead = readWithSndfile(result->trackWAVPaths[0]);
    const auto harmony = readWithSndfile(result->trackWAVPaths[1]);
    const auto muted = readWithSndfile(result->trackWAVPaths[2]);
    const auto mix = readWithSndfile(*result->mixPath);
    ASSERT_TRUE(lead && harmony && muted && mix);
    EXPECT_GT(muted->peak(), 0.1f) << "the muted track keeps its own take";
    ASSERT_EQ(mix->channels, 2);
    // The length covers the longest of all three takes, the muted one included, even though none
    // of its samples are heard.
    ASSERT_EQ(mix->frames, std::max({lead->frames, harmony->frames, muted->frames}));
    // Panning keeps equal power and is scaled so that the middle has gain 1 on both sides; a track
    // hard to one side therefore gets √2 there and 0 on the other. The left side expects √2 ×
    // lead, the right 0.5 × √2 × harmony. A scale of 1 means the mix was not turned down, so the
    // samples can be compared directly.
    const float sqrt2 = static_cast<float>(M_SQRT2);
    for (int64_t i = 0; i < mix->frames; ++i) {
        // The takes are read as mono, where the frame number is the sample index; beyond a take's
        // end silence is expected.
        const float l = i < lead->frames ? lead->samples[i] : 0.0f;
        const float h = i < harmony->frames ? harmony->samples[i] : 0.0f;
        ASSERT_NEAR(mix->sample(i, 0), sqrt2 * l, 1e-6) << i;
        ASSERT_NEAR(mix->sample(i, 1), 0.5f * sqrt2 * h, 1e-6) << i;
    }

    // The tracks are steps 0, 1 and 2, so {3, 3} can only be the mix.
    EXPECT_EQ(steps.last(), (std::pair<qsizetype, qsizetype>{3, 3}));
    ASSERT_FALSE(percentages.isEmpty());
    // The last track's own 100 per cent is 99 overall: the mix is still to come.
    EXPECT_EQ(*std::max_element(percentages.cbegin(), percentages.cend()), 99.0);
    EXPECT_GE(*std::min_element(percentages.cbegin(), percentages.cend()), 0.0);
    EXPECT_TRUE(log.contains(QStringLiteral("▶ トラック 2/3: Harmony (TestVoiceB)"))) << logText();
    EXPECT_TRUE(log.contains(QStringLiteral("✓ ミックスダウン完了: ") + *result->mixPath))
        << logText();
}

// The first frame at or after `fromSec` where a channel sounds.
std::optional<double> onsetAfter(const DecodedAudio &audio, int channel, double fromSec)
{
    // The result is counted in seconds from the start of the audio, not from `fromSec`. A channel
    // that stays at or below 0.01, or a start past the end, yields nothing, which callers turn
    // into -1 so that the comparison fails.
    for (int64_t i = static_cast<int64_t>(fromSec * audio.sampleRate); i < audio.frames; ++i)
        if (std::fabs(audio.sample(i, channel)) > 0.01f)
            return static_cast<double>(i) / audio.sampleRate;
    return std::nullopt;
}

// NEUTRINO sings a bar of rest before a score that starts with a note, so a
// track starting in bar 1 comes back with a lead-in the tracks starting in
// bar 3 lack. In the mix every track still sounds at its first note: 2/4 at
// 60 BPM, a bar of 2 s, the bar-1 track in the middle, the bar-3 tracks hard
// left (beat 1) and hard right (beat 2).
TEST_F(MultiTrackRunTest, EveryTrackSoundsAtItsFirstNoteInTheMix)
{
    auto track = [](const QString &name, int64_t tick, int64_t pitch, double pan) {
        MusicTrack t;
        t.name = name;
        t.characterName = QStringLiteral("TestVoiceA");
        t.pan = pan;
        t.notes = {NoteEvent(tick, 480, pitch, 100, QStringLiteral("あ"))};
        return t;
    };
    // At 480 ticks a beat and one beat a second, tick 1920 is 4 s into the song and tick 2400 is 5
    // s.
    song.timeSignatures = {{0, 2, 4}};
    song.tempoMap = {{0, 60.0}};
    song.tracks = {track(QStringLiteral("Alto"), 1920, 64, -1.0),
                   track(QStringLiteral("Tenor"), 2400, 60, 1.0),
                   track(QStringLiteral("Lead"), 0, 69, 0.0)};
    run();
    ASSERT_TRUE(result->success) << logText();
    // The mix takes the 2 s lead-in of "Lead", so "Alto" and "Tenor" start 2 - 0 = 2 s later and
    // "Lead" does not move. Without that shift "Alto" would sound at 4 s of the mix instead of 2 +
    // 4 = 6 s, and "Tenor" at 5 s instead of 7 s.
    EXPECT_EQ(result->trackLeadIns, (QList<double>{0.0, 0.0, 2.0}));
    EXPECT_EQ(result->mixLeadInSec, 2.0);
    const auto lead = readWithSndfile(result->trackWAVPaths[2]);
    ASSERT_TRUE(lead);
    EXPECT_NEAR(onsetAfter(*lead, 0, 0.0).value_or(-1), 2.0, 0.02) << "the take's own lead-in";

    const auto mix = readWithSndfile(*result->mixPath);
    ASSERT_TRUE(mix);
    const double leadIn = result->mixLeadInSec;
    // The bar-1 note is over by 3.5 s of the mix; from there each side holds
    // one bar-3 track.
    EXPECT_NEAR(onsetAfter(*mix, 0, 0.0).value_or(-1), leadIn + 0.0, 0.02);
    EXPECT_NEAR(onsetAfter(*mix, 1, 0.0).value_or(-1), leadIn + 0.0, 0.02);
    EXPECT_NEAR(onsetAfter(*mix, 0, leadIn + 1.5).value_or(-1), leadIn + 4.0, 0.02) << "Alto";
    EXPECT_NEAR(onsetAfter(*mix, 1, leadIn + 1.5).value_or(-1), leadIn + 5.0, 0.02) << "Tenor";
}

TEST_F(MultiTrackRunTest, ASoloedTrackSilencesTheOthersInTheMix)
{
    song.tracks = {
        sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
        sungTrack(QStringLiteral("Solo"), QStringLiteral("TestVoiceB"), QStringLiteral("ら"), 64)};
    song.tracks[1].isSolo = true;
    run();
    ASSERT_TRUE(result->success) << logText();
    const auto solo = readWithSndfile(result->trackWAVPaths[1]);
    const auto mix = readWithSndfile(*result->mixPath);
    ASSERT_TRUE(solo && mix);
    for (int64_t i = 0; i < mix->frames; ++i) {
        const float s = i < solo->frames ? solo->samples[i] : 0.0f;
        // Pan is left at the middle and volume at its default, so each channel equals the take
        // itself. "Lead" is still sung; the solo affects only the mix.
        ASSERT_NEAR(mix->sample(i, 0), s, 1e-6) << i;
        ASSERT_NEAR(mix->sample(i, 1), s, 1e-6) << i;
    }
}

TEST_F(MultiTrackRunTest, AFailedTrackStopsTheRunAndKeepsWhatWasSung)
{
    song.tracks = {
        sungTrack(QStringLiteral("One"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
        sungTrack(QStringLiteral("Two"), QStringLiteral("TestVoiceB"), QStringLiteral("ぬ"), 64),
        sungTrack(QStringLiteral("Three"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 60)};
    {
        ScopedEnv undefined("FAKE_NEUTRINO_UNDEFINED", "ぬ");
        run();
    }
    EXPECT_FALSE(result->success);
    EXPECT_FALSE(result->mixPath);
    // A failed run still lists the take finished before the failure, but gives no track ids, so
    // the two lists must not be paired up unless the run succeeded.
    EXPECT_EQ(result->trackWAVPaths, QStringList{take(1, QStringLiteral("One"))});
    EXPECT_TRUE(result->trackIDs.isEmpty());
    EXPECT_EQ(result->scale, 1.0f);
    EXPECT_TRUE(log.contains(QStringLiteral("⚠ トラック Two の合成に失敗しました"))) << logText();
    EXPECT_FALSE(QFile::exists(take(3, QStringLiteral("Three"))));
    EXPECT_FALSE(QFile::exists(base.filePath(QStringLiteral("mix.wav"))));
}

// A cancel sings no further track and mixes nothing: between two tracks
// the second is never sung, at the mix none is made, and one that comes
// while the mix is made ends the run as stopped whatever the mix did. No
// line blames a track.
TEST_F(MultiTrackRunTest, ACancelSingsNoFurtherTrackAndMixesNothing)
{
    song.tracks = {
        sungTrack(QStringLiteral("One"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
        sungTrack(QStringLiteral("Two"), QStringLiteral("TestVoiceB"), QStringLiteral("ら"), 64)};
    const struct {
        const char *moment;
        qsizetype step;
        bool queued;
        bool secondSung;
    } rows[] = {
        {"between two tracks", 1, false, false},
        {"at the mix", 2, false, true},
        {"while the mix is made", 2, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.moment);
        // The temporary folder is shared by all rows, so it is emptied and made again each time;
        // otherwise a take from the previous row would satisfy or break the file checks below.
        QDir(base.path()).removeRecursively();
        QDir().mkpath(base.path());
        result.reset();
        log.clear();
        MultiTrackSynthesizer stoppable;
        bool cancelled = false;
        onStep = [&](qsizetype step, qsizetype) {
            if (step != row.step || cancelled)
                return;
            cancelled = true;
            // A zero timer fires only once control is back in the event loop, after the step
            // callback has returned and the mix has been started; a direct call cancels inside the
            // callback, before the mix begins. Passing `stoppable` as context drops the timer if
            // the object goes first.
            if (row.queued)
                QTimer::singleShot(0, &stoppable, [&] { stoppable.cancel(); });
            else
                stoppable.cancel();
        };
        stoppable.synthesizeAll(
            song, config, base.path(), engine, true,
            [this](qsizetype step, qsizetype count, const QString &, const QString &) {
                if (onStep)
                    onStep(step, count);
            },
            [](double) {}, [this](const QString &line) { log.append(line); },
            [this](const MultiTrackSynthesizer::Result &r) { result = r; });
        ASSERT_TRUE(waitUntil([this] { return result.has_value(); }, 120000)) << logText();
        // The hook refers to locals of this loop pass and must not outlive them.
        onStep = nullptr;
        ASSERT_TRUE(cancelled);
        EXPECT_TRUE(result->stopped);
        EXPECT_FALSE(result->success);
        EXPECT_FALSE(result->mixPath);
        EXPECT_TRUE(result->trackIDs.isEmpty());
        EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("の合成に失敗しました")))
            << logText();
        EXPECT_EQ(QFile::exists(take(2, QStringLiteral("Two"))), row.secondSung);
        // In the queued case the mix may already have written its file when the cancel arrives, so
        // its presence is not checked; only the result has to say stopped.
        if (!row.queued)
            EXPECT_FALSE(QFile::exists(base.filePath(QStringLiteral("mix.wav"))));
    }
}

// A take that cannot be mixed (here: gone before the mixdown) no longer
// vanishes without a trace: the result and the log name the track.
TEST_F(MultiTrackRunTest, AMixdownThatDroppedATrackSaysSo)
{
    song.tracks = {
        sungTrack(QStringLiteral("Kept"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
        sungTrack(QStringLiteral("Lost"), QStringLiteral("TestVoiceB"), QStringLiteral("ら"), 64)};
    onStep = [this](qsizetype step, qsizetype count) {
        // At this step both takes are written but not yet read for the mix, so removing one leaves
        // the singing a success and fails only the mixing of that track.
        if (step == count)
            QFile::remove(take(2, QStringLiteral("Lost")));
    };
    run();
    ASSERT_TRUE(result->success) << logText();
    // Success alone does not mean that every track is in the mix; callers need isComplete() or
    // droppedTracks for that.
    EXPECT_FALSE(result->isComplete());
    ASSERT_EQ(result->droppedTracks.size(), 1);
    EXPECT_EQ(result->droppedTracks[0].trackIndex, 1);
    EXPECT_EQ(result->droppedTracks[0].trackName, QStringLiteral("Lost"));
    EXPECT_FALSE(result->droppedTracks[0].reason.isEmpty());
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("⚠ ")) && line.contains(QStringLiteral("Lost"));
    })) << logText();
}

// A track whose folder or score cannot be written is that track's failure,
// reported with the reason before NEUTRINO is ever started.
TEST_F(MultiTrackRunTest, AnUnwritableFolderOrScoreIsTheTracksFailure)
{
    song.tracks = {
        sungTrack(QStringLiteral("One"), QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
        sungTrack(QStringLiteral("Two"), QStringLiteral("TestVoiceB"), QStringLiteral("ら"), 64)};
    // A plain file standing where the folder belongs makes creating the folder fail.
    QFile blocker(base.filePath(QStringLiteral("track2_Two")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto planning = MultiTrackSynthesizer::makePlans(song, base.path(), true);
    ASSERT_TRUE(planning.failure);
    EXPECT_EQ(planning.failure->plan.trackIndex, 1);
    EXPECT_TRUE(planning.failure->reason.contains(base.filePath(QStringLiteral("track2_Two"))));

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // The score of "One" is already there because planning writes track by track and failed only
    // at the second. A directory in its place cannot be opened for writing, so the failure now
    // moves to track index 0.
    ASSERT_TRUE(QFile::remove(base.filePath(QStringLiteral("track1_One/score.musicxml"))));
    ASSERT_TRUE(QDir().mkpath(base.filePath(QStringLiteral("track1_One/score.musicxml"))));
    planning = MultiTrackSynthesizer::makePlans(song, base.path(), true);
    ASSERT_TRUE(planning.failure);
    EXPECT_EQ(planning.failure->plan.trackIndex, 0);
    EXPECT_TRUE(planning.failure->reason.contains(QStringLiteral("score.musicxml")));

    // The directory is still in the way, so the run meets the same failure, and its reason ends up
    // in the last log line.
    run();
    EXPECT_FALSE(result->success);
    EXPECT_TRUE(result->trackWAVPaths.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("⚠ トラック One の合成に失敗しました"))) << logText();
    EXPECT_TRUE(log.last().contains(QStringLiteral("score.musicxml"))) << logText();
    EXPECT_FALSE(QFile::exists(take(1, QStringLiteral("One"))));
}

// A track named with an override and a DEL, and one with a name longer than
// a file name holds, are sung into plain folders that the file system takes.
TEST_F(MultiTrackRunTest, TracksWithControlsOrLongNamesSingIntoPlainFolders)
{
    const QString longName(90, QChar(u'あ'));
    song.tracks = {sungTrack(longName, QStringLiteral("TestVoiceA"), QStringLiteral("ら"), 69),
                   sungTrack(QString::fromUtf16(u"a\u202Eb.txt\u007Fx"),
                             QStringLiteral("TestVoiceB"), QStringLiteral("ら"), 64)};
    run();
    ASSERT_TRUE(result->success) << logText();
    EXPECT_TRUE(result->isComplete());
    const QString kept(82, QChar(u'あ'));
    EXPECT_EQ(result->trackWAVPaths,
              (QStringList{take(1, kept), take(2, QStringLiteral("ab.txtx"))}));
    // Listing directories only leaves out mix.wav, so the two track folders must be all there is.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("track1_") + kept, QStringLiteral("track2_ab.txtx")}));
    for (const QString &path : std::as_const(result->trackWAVPaths))
        EXPECT_TRUE(readWithSndfile(path)) << path.toStdString();
}

TEST_F(MultiTrackRunTest, NoSungTrackIsReportedAndWritesNothing)
{
    // The track has no voice of its own, and the voice selected in the config does not stand in
    // for it, so nothing is planned.
    song.tracks = {sungTrack(QStringLiteral("Silent"), QString(), QStringLiteral("ら"), 69)};
    run();
    EXPECT_FALSE(result->success);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("⚠ ")));
    // Even the track folders must not be created when there is nothing to sing.
    EXPECT_TRUE(QDir(base.path()).isEmpty());
}

} // namespace
} // namespace orvel
