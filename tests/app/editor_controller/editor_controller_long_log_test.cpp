// Runs whose NEUTRINO prints millions of lines, through the stand-in: the
// log stays within its bound, a failure still marks the note of the bar it
// names, and the main thread keeps turning meanwhile.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"
#include "synthesis/bounded_synthesis_log.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace orvel;

namespace orvel::testing {
namespace {

constexpr int kFloodLines = 2'000'000;

class EditorControllerLongLogTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        // The song's bar 1 holds the note NEUTRINO's "measure 2" names (its
        // rest bar comes first); bar 3 holds another.
        MusicTrack track = sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"));
        track.notes = {NoteEvent(0, 480, 69, 100, QStringLiteral("ら")),
                       NoteEvent(3840, 480, 71, 100, QStringLiteral("ら"))};
        openSong(songOf(QStringLiteral("Flood"), {track}));
        // The longest the main thread goes without a turn of its event loop.
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            if (sinceTick.isValid())
                longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
            sinceTick.start();
            ++ticks;
        });
        ticker.start();
    }

    void TearDown() override
    {
        ticker.stop();
        qunsetenv("FAKE_NEUTRINO_ERROR_LINES");
        qunsetenv("FAKE_NEUTRINO_LINES");
    }

    // The run ends inside one turn (the analysis of its log and what
    // follows): the gap is measured once a tick came after it.
    bool endedAndTicked(int timeoutMs)
    {
        if (!waitForRun(timeoutMs))
            return false;
        const int before = ticks;
        return waitUntil([&] { return ticks > before; }, 60'000);
    }

    qint64 longestGapMs = 0;
    int ticks = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
};

// Two million error lines, the bar's own line in their middle, then exit 1,
// sung for the AI channel.
TEST_F(EditorControllerLongLogTest, AFailureAmongMillionsOfErrorLinesStillMarksItsNote)
{
    const QUuid blamed = state->pianoRollVM().document().tracks[0].notes[0].id;
    const QUuid spared = state->pianoRollVM().document().tracks[0].notes[1].id;
    qputenv("FAKE_NEUTRINO_ERROR_LINES", QByteArray::number(kFloodLines));
    auto job = std::make_shared<AIMixdownJob>(MixdownKind::allTracks);
    controller->runMixdownForAI(job);
    ASSERT_TRUE(job->started);
    ASSERT_TRUE(endedAndTicked(250'000));

    const QStringList &log = state->synthesisLog();
    EXPECT_LE(log.size(), BoundedSynthesisLog::kMaxLines);
    EXPECT_EQ(log.first(), QStringLiteral("▶ すべてのトラックをミックスダウン"));
    EXPECT_TRUE(log.contains(QStringLiteral("[STDERR] ERROR: inference failed in measure 2")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "NEUTRINO の 2 小節目は、Orvel の 1 小節目です（NEUTRINO が頭に休符の小節を足したため）")));
    EXPECT_TRUE(state->pianoRollVM().noteIssues().contains(blamed));
    EXPECT_FALSE(state->pianoRollVM().noteIssues().contains(spared));
    EXPECT_TRUE(job->finished);
    EXPECT_FALSE(job->succeeded);
    EXPECT_TRUE(state->takeHistory().isEmpty());
    EXPECT_LT(longestGapMs, 3'000);
}

// Two million progress lines, then a normal end from the window's menu.
TEST_F(EditorControllerLongLogTest, MillionsOfProgressLinesLeaveABoundedLogAndATake)
{
    qputenv("FAKE_NEUTRINO_LINES", QByteArray::number(kFloodLines));
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
    ASSERT_TRUE(endedAndTicked(250'000));

    const QStringList &log = state->synthesisLog();
    EXPECT_LE(log.size(), BoundedSynthesisLog::kMaxLines);
    EXPECT_EQ(log.first(), QStringLiteral("▶ すべてのトラックをミックスダウン"));
    EXPECT_EQ(log.last(), QStringLiteral("100% 合成完了"));
    EXPECT_EQ(state->lastSynthesisSucceeded(), true);
    EXPECT_EQ(state->takeHistory().size(), 1);
    EXPECT_LT(longestGapMs, 3'000);
}

} // namespace
} // namespace orvel::testing
