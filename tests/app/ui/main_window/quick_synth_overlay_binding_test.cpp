/*
 * Drives a QuickSynthOverlay through a QuickSynthOverlayBinding and checks both directions:
 * changes to the app state must show up in the overlay's form and texts, and the overlay's
 * callbacks must act back on the state. The first test writes the state by hand. The later ones
 * send JSON commands that start a run, wait for it to end, and compare what the overlay, the log
 * and the status reply say about it. In each test the binding is made before the changes it has to
 * follow.
 */
#include "app/ui/main_window/quick_synth_overlay_binding.h"

#include "ai/mcp_editor_run_fixture.h"
#include "app/app_state_fixture.h"
#include "base/app_language.h"
#include "base/ui/studio_label.h"
#include "support/scoped_env.h"

namespace orvel {
namespace {

class QuickSynthOverlayBindingTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
    }
};

TEST_F(QuickSynthOverlayBindingTest, TheOverlayFollowsTheStateAndActsOnIt)
{
    // The loader hands back a default-constructed future, which never carries a result, so no
    // waveform is read for the made-up paths used below.
    QuickSynthOverlay overlay(state->wavPlayer(), nullptr,
                              [](const QString &) { return QFuture<WaveformData::Shared>(); });
    int logs = 0;
    // The last argument is what onShowLog() ends up running; counting its calls shows that the
    // request got through.
    new QuickSynthOverlayBinding(*state, overlay, [&] { ++logs; });
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Empty);

    state->setIsSynthesizing(true);
    // Progress is already a percentage here: 50 gives "50%", not a fraction to be scaled.
    state->setSynthesisProgress(50);
    state->setSynthesisStalledMessage(QStringLiteral("止まっています"));
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Progress);
    EXPECT_EQ(overlay.percentLabel()->text(), QStringLiteral("50%"));
    EXPECT_EQ(overlay.state().stalledMessage, QStringLiteral("止まっています"));

    int cancels = 0;
    // The handler is put in place after the binding was built, so onCancel() has to reach the one
    // the state holds now.
    state->setCancelSynthesis([&] { ++cancels; });
    overlay.state().onCancel();
    EXPECT_EQ(cancels, 1);
    overlay.state().onShowLog();
    EXPECT_EQ(logs, 1);

    // The path is stored while the run still counts as going, so the run's end finds a take to
    // show and the form goes to Take.
    state->setLastSynthesizedWAV(QStringLiteral("/runs/a/output.wav"));
    state->setIsSynthesizing(false);
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Take);
    EXPECT_EQ(overlay.state().wavPath, QStringLiteral("/runs/a/output.wav"));
    // Asserted first, because the check after onDismiss() would prove nothing if the player had
    // been hidden all along.
    ASSERT_TRUE(state->showMiniPlayer());
    overlay.state().onDismiss();
    EXPECT_FALSE(state->showMiniPlayer());
}

class LeftOutTracksRunTest : public testing::McpEditorRunFixture {
  protected:
    // Sends one command line and returns its result. A refused command is recorded with its
    // message but does not stop the test, since gtest's ASSERT macros cannot be used in a function
    // that returns a value; the caller then gets a default McpJSON.
    McpJSON command(const QByteArray &line)
    {
        const McpResponse reply = call(line);
        EXPECT_TRUE(reply.ok) << (reply.error ? reply.error->message.toStdString() : std::string());
        return reply.result.value_or(McpJSON());
    }
};

// A mixdown of all tracks with one voiced track sings that one: the track
// without a voice is named in the log, under the take in the overlay until
// the next run, and in the AI job's status.
TEST_F(LeftOutTracksRunTest, TheTrackLeftOutIsNamedInTheLogTheOverlayAndTheStatus)
{
    QuickSynthOverlay overlay(state->wavPlayer(), nullptr,
                              [](const QString &) { return QFuture<WaveformData::Shared>(); });
    new QuickSynthOverlayBinding(*state, overlay, [] {});
    openSong(testing::songOf(QStringLiteral("Duet"),
                             {testing::sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                              testing::sungTrack(QStringLiteral("Piano"), QString(), 60)}));

    // Indexes count from zero, so the second track, Piano, is 1.
    const McpJSON::Array notSung{McpJSON::Object{{QStringLiteral("index"), 1}, {QStringLiteral("name"), "Piano"}}};
    const McpJSON started = command(R"({"id":"1","command":"sing.start"})");
    ASSERT_TRUE(started.asObject()) << logText();
    // The reply to the start already names the track, before the run has ended; the status must
    // repeat the same list afterwards.
    EXPECT_EQ(started.asObject()->at(QStringLiteral("notSung")), McpJSON(notSung));
    ASSERT_TRUE(waitForRun()) << logText();
    const McpJSON status = command(R"({"id":"2","command":"sing.status"})");
    EXPECT_EQ(status.asObject()->at(QStringLiteral("succeeded")), McpJSON(true)) << logText();
    EXPECT_EQ(status.asObject()->at(QStringLiteral("notSung")), McpJSON(notSung));

    // Only the start of the sentence, compared with startsWith() because the logged line goes on
    // after it.
    const QString line = QStringLiteral("⚠ 歌わないトラック：「Piano」。すべてのトラックのミックスダウンで歌うのは");
    ASSERT_GE(state->synthesisLog().size(), 2);
    EXPECT_TRUE(state->synthesisLog()[1].startsWith(line)) << logText();
    ASSERT_EQ(overlay.form(), QuickSynthOverlay::Form::Take);
    EXPECT_FALSE(overlay.takeNoticeLabel()->isHidden());
    EXPECT_EQ(overlay.takeNoticeLabel()->text(), state->synthesisLog()[1]);

    // An earlier take chosen from the history is not this run's.
    const QString mixWAV = *state->lastSynthesizedWAV();
    // The notice belongs to the run's own WAV: another path hides it, and putting the saved path
    // back shows it again without a new run.
    state->setLastSynthesizedWAV(scratch(QStringLiteral("earlier/output.wav")));
    EXPECT_TRUE(overlay.takeNoticeLabel()->isHidden());
    state->setLastSynthesizedWAV(mixWAV);
    EXPECT_FALSE(overlay.takeNoticeLabel()->isHidden());

    // The next run sings every track: the line goes.
    PianoRollViewModel &vm = state->pianoRollVM();
    MusicDocument both = vm.document();
    // With a voice on track 1 as well, nothing is left out of the second mixdown.
    both.tracks[1].characterName = QStringLiteral("TestVoiceB");
    openSong(both);
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_EQ(overlay.form(), QuickSynthOverlay::Form::Take) << logText();
    EXPECT_TRUE(overlay.takeNoticeLabel()->isHidden());
    // The first run logged this phrase, so the check also needs that run's lines to be gone from
    // the log.
    EXPECT_FALSE(state->synthesisLog().join(QLatin1Char('\n')).contains(QStringLiteral("歌わないトラック")));
}

// The same run over the AI channel, one that the user stops.
class StoppedRunTest : public LeftOutTracksRunTest {};

// A run the user stops says so in the take's place, over the take it left
// loaded, and sing.status tells the AI client the same: finished, not
// succeeded. Closing the note shows that take again; the next run and a
// take chosen from the history take its place too.
TEST_F(StoppedRunTest, AStoppedRunIsToldInTheOverlayAndTheStatus)
{
    QuickSynthOverlay overlay(state->wavPlayer(), nullptr,
                              [](const QString &) { return QFuture<WaveformData::Shared>(); });
    new QuickSynthOverlayBinding(*state, overlay, [] {});
    const QString earlier = scratch(QStringLiteral("earlier/output.wav"));
    // Loaded before the run, so that there is a take to return to once the note is closed.
    state->setLastSynthesizedWAV(earlier);
    openSong(testing::songOf(QStringLiteral("Stop"),
                             {testing::sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    // Set before the start so that the run meets it. The delay of 30000 is longer than the 20'000
    // allowed below for the run to end, so the wait cannot be met by simply sitting the delay out.
    const testing::ScopedEnv slow("FAKE_NEUTRINO_DELAY_MS", "30000");

    ASSERT_TRUE(command(R"({"id":"1","command":"sing.start"})").asObject()) << logText();
    // Cancelling waits until the log shows the slow step, so the stop hits a run in the middle of
    // its work.
    ASSERT_TRUE(waitUntil([&] { return logText().find("(slow)") != std::string::npos; }))
        << logText();
    ASSERT_EQ(overlay.form(), QuickSynthOverlay::Form::Progress);
    overlay.state().onCancel();
    ASSERT_TRUE(waitForRun(20'000)) << logText();

    ASSERT_EQ(overlay.form(), QuickSynthOverlay::Form::Stopped);
    EXPECT_EQ(overlay.stoppedLabel()->text(), QStringLiteral("合成を中止しました"));
    // A stop is not a failure, even though the status below reports succeeded as false.
    EXPECT_FALSE(controller->quickSynthFailed());
    const McpJSON status = command(R"({"id":"2","command":"sing.status"})");
    ASSERT_TRUE(status.asObject());
    EXPECT_EQ(status.asObject()->at(QStringLiteral("finished")), McpJSON(true));
    EXPECT_EQ(status.asObject()->at(QStringLiteral("succeeded")), McpJSON(false));
    EXPECT_EQ(status.asObject()->at(QStringLiteral("message")),
              McpJSON(QStringLiteral("合成を中止しました")));

    overlay.state().onCloseStoppedNote();
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Take);
    EXPECT_EQ(overlay.state().wavPath, earlier);

    // The stopped state is set by hand here, which spares a second slow run. The chosen take has
    // the same path as the one already loaded, so the choice itself must clear the note, not a
    // change of path.
    state->setStoppedRun(StoppedRun{earlier});
    ASSERT_EQ(overlay.form(), QuickSynthOverlay::Form::Stopped);
    Take chosen;
    chosen.wavPath = earlier;
    state->chooseTake(chosen);
    EXPECT_NE(overlay.form(), QuickSynthOverlay::Form::Stopped);
    state->setStoppedRun(StoppedRun{earlier});
    // The other way out: a different WAV becomes the last one, as when a run delivers its take,
    // and the form goes straight to Take.
    state->setLastSynthesizedWAV(scratch(QStringLiteral("other/output.wav")));
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Take);
}

} // namespace
} // namespace orvel
