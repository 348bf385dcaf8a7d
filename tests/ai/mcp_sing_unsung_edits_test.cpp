// sing.start and document.open over pitch or timing edits never sung:
// refused with the ways on, until the edits are dropped or replaceEdits says
// to replace them. The real editor and the stand-in NEUTRINO behind the
// channel.
#include "mcp_editor_run_fixture.h"

#include "editor/piano_roll_view_model.h"

using namespace orvel;

namespace orvel::testing {
namespace {

class McpSingUnsungEditsTest : public McpEditorRunFixture {
  protected:
    void SetUp() override
    {
        McpEditorRunFixture::SetUp();
        openSong(songOf(QStringLiteral("Song"),
                        {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
        ASSERT_TRUE(call(R"({"id":"1","command":"sing.start"})").ok);
        ASSERT_TRUE(waitForRun()) << logText();
        ASSERT_EQ(field(status(), "succeeded"), McpJSON(true)) << logText();
    }

    McpJSON status() { return call(R"({"id":"s","command":"sing.status"})").result.value_or(McpJSON()); }
    static McpJSON field(const McpJSON &object, const char *key)
    {
        return object.asObject() ? object.asObject()->at(QString::fromUtf8(key)) : McpJSON();
    }

    // A refused sing.start: its message, with nothing started and the last
    // run's status as it was.
    QString refusedStart(const QByteArray &line)
    {
        const McpJSON before = status();
        const QStringList folders = runFolders();
        const McpResponse reply = call(line);
        EXPECT_FALSE(reply.ok);
        EXPECT_FALSE(state->isSynthesizing());
        EXPECT_EQ(runFolders(), folders);
        EXPECT_EQ(status(), before);
        if (!reply.error)
            return {};
        EXPECT_EQ(reply.error->code, McpError::Code::synthesisRefused);
        return reply.error->message;
    }

    void acceptedStart(const QByteArray &line)
    {
        const McpResponse reply = call(line);
        ASSERT_TRUE(reply.ok) << (reply.error ? reply.error->message.toStdString() : std::string());
        ASSERT_TRUE(waitForRun()) << logText();
        EXPECT_EQ(field(status(), "succeeded"), McpJSON(true)) << logText();
    }
};

TEST_F(McpSingUnsungEditsTest, APitchEditIsRefusedUntilItIsReset)
{
    ASSERT_TRUE(call(R"({"id":"2","command":"pitch.draw","args":{"points":[{"tick":480,"pitch":70},{"tick":900,"pitch":72}]}})").ok);
    const QString refusal = refusedStart(R"({"id":"3","command":"sing.start"})");
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("音高の線の直しが、まだ歌われていません。"))) << refusal.toStdString();
    for (const char *way : {"「f0で再合成」", "pitch.reset", "replaceEdits: true"})
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(way))) << way;

    ASSERT_TRUE(call(R"({"id":"4","command":"pitch.reset"})").ok);
    acceptedStart(R"({"id":"5","command":"sing.start"})");
}

TEST_F(McpSingUnsungEditsTest, ATimingEditIsReplacedOnlyWhenAsked)
{
    PianoRollViewModel &vm = state->pianoRollVM();
    ASSERT_TRUE(vm.phonemes() && vm.phonemes()->phonemes.size() >= 3);
    const Phoneme &second = vm.phonemes()->phonemes[2];
    const double startSec = (second.startNS + second.endNS) / 2 / 1e7 - vm.f0DisplayOffsetSec();
    const QByteArray move = R"({"id":"2","command":"timing.move","args":{"edits":[{"index":2,"startSec":)" +
                            QByteArray::number(startSec, 'f', 4) + "}]}}";
    const McpResponse moved = call(move);
    ASSERT_TRUE(moved.ok) << (moved.error ? moved.error->message.toStdString() : std::string());
    ASSERT_TRUE(vm.isTimingEdited());

    const QString refusal = refusedStart(R"({"id":"3","command":"sing.start","args":{"replaceEdits":false}})");
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("音の境目の直しが、まだ歌われていません。"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("pitch.reset"))) << "no reset for timing";
    EXPECT_TRUE(refusal.contains(QStringLiteral("replaceEdits: true")));

    acceptedStart(R"({"id":"4","command":"sing.start","args":{"replaceEdits":true}})");
    EXPECT_FALSE(vm.isTimingEdited()) << "the run's timing replaced the edit";
}

// document.open, the one command that replaces the song, is refused over
// edits never sung before the editor could ask anything, with the ways on;
// replaceEdits opens anyway, without a question in the window, and an open
// with nothing unsung is not refused. The edits leave the song as saved, so
// nothing else stands in the way.
TEST_F(McpSingUnsungEditsTest, DocumentOpenIsRefusedOverUnsungEditsUnlessTheyMayGo)
{
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"),
                      songOf(QStringLiteral("Other"),
                             {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    auto openLine = [&](const char *extra) {
        return R"({"id":"o","command":"document.open","args":{"path":")" + other.toUtf8() + '"' +
               extra + "}}";
    };
    ASSERT_TRUE(call(R"({"id":"2","command":"pitch.draw","args":{"points":[)"
                     R"({"tick":480,"pitch":70},{"tick":900,"pitch":72}]}})")
                    .ok);
    EXPECT_FALSE(state->pianoRollVM().isDirty()) << "no song file holds the curve";
    const QList<float> drawn = state->pianoRollVM().editedPitchCurve()->frequencies;

    for (const char *refused : {"", R"(,"replaceEdits":false)"}) {
        SCOPED_TRACE(refused);
        const McpResponse reply = call(openLine(refused));
        ASSERT_FALSE(reply.ok);
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->code, McpError::Code::unsavedChanges);
        const QString &message = reply.error->message;
        EXPECT_TRUE(message.startsWith(QStringLiteral("音高の線の直しが、まだ歌われていません。")))
            << message.toStdString();
        for (const char *way : {"「f0で再合成」", "pitch.reset", "document.open に replaceEdits: true"})
            EXPECT_TRUE(message.contains(QString::fromUtf8(way))) << way;
        EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Song"));
        EXPECT_EQ(state->pianoRollVM().editedPitchCurve()->frequencies, drawn);
    }
    EXPECT_EQ(call(openLine(R"(,"replaceEdits":"yes")")).error->code, McpError::Code::badRequest);
    EXPECT_EQ(prompts.promptCount(), 0) << "the window asked the user for the AI's request";

    const McpResponse opened = call(openLine(R"(,"replaceEdits":true)"));
    ASSERT_TRUE(opened.ok) << (opened.error ? opened.error->message.toStdString() : std::string());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Other"));
    EXPECT_EQ(prompts.promptCount(), 0);
    EXPECT_FALSE(state->aiOpenReplacesEdits.has_value()) << "the permission ends with the request";

    // Nothing unsung now: a plain open goes through.
    ASSERT_TRUE(call(openLine("")).ok);
}

// An edit of the song itself is what the song file would lose: replaceEdits
// drops only the take's edits, and the open is still refused over it, with
// the words of unsaved changes; without replaceEdits the unsung edits are
// named first. A timing edit alone, like a drawn curve, leaves the song as
// saved and replaceEdits opens over it.
TEST_F(McpSingUnsungEditsTest, ReplaceEditsNeverDropsAnEditOfTheSong)
{
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"),
                      songOf(QStringLiteral("Other"),
                             {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    auto open = [&](const char *extra) {
        return call(R"({"id":"o","command":"document.open","args":{"path":")" + other.toUtf8() +
                    '"' + extra + "}}");
    };
    PianoRollViewModel &vm = state->pianoRollVM();
    ASSERT_TRUE(vm.phonemes() && vm.phonemes()->phonemes.size() >= 3);
    const Phoneme &second = vm.phonemes()->phonemes[2];
    const double startSec = (second.startNS + second.endNS) / 2 / 1e7 - vm.f0DisplayOffsetSec();
    const McpResponse moved =
        call(R"({"id":"2","command":"timing.move","args":{"edits":[{"index":2,"startSec":)" +
             QByteArray::number(startSec, 'f', 4) + "}]}}");
    ASSERT_TRUE(moved.ok) << (moved.error ? moved.error->message.toStdString() : std::string());
    EXPECT_FALSE(vm.isDirty()) << "no song file holds the timing";
    ASSERT_TRUE(call(R"({"id":"3","command":"notes.velocity","args":{"track":0,"indices":[0],"set":80}})").ok);
    ASSERT_TRUE(vm.isDirty());

    const McpResponse unsung = open("");
    ASSERT_TRUE(unsung.error);
    EXPECT_EQ(unsung.error->code, McpError::Code::unsavedChanges);
    EXPECT_TRUE(unsung.error->message.startsWith(QStringLiteral("音の境目の直しが、まだ歌われていません。")))
        << unsung.error->message.toStdString();

    const McpResponse refused = open(R"(,"replaceEdits":true)");
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, McpError::Code::unsavedChanges);
    EXPECT_EQ(refused.error->message,
              QStringLiteral("今の曲に保存していない変更があります。先に保存するか、利用者に確かめてください"));
    EXPECT_EQ(vm.document().title, QStringLiteral("Song"));
    EXPECT_TRUE(vm.isTimingEdited()) << "a refused open drops nothing";
    EXPECT_EQ(prompts.promptCount(), 0);

    // Saved, only the timing edit is left: replaceEdits opens over it.
    ASSERT_TRUE(call(R"({"id":"4","command":"document.save","args":{"path":")" +
                     scratch(QStringLiteral("saved.rkproj")).toUtf8() + "\"}}")
                    .ok);
    ASSERT_FALSE(vm.isDirty());
    const McpResponse opened = open(R"(,"replaceEdits":true)");
    ASSERT_TRUE(opened.ok) << (opened.error ? opened.error->message.toStdString() : std::string());
    EXPECT_EQ(vm.document().title, QStringLiteral("Other"));
    EXPECT_EQ(prompts.promptCount(), 0);
}

} // namespace
} // namespace orvel::testing
