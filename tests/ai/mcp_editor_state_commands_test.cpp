// History, selection, track and sing commands: what they read and change of
// the editor beside the song.
#include "mcp_command_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Code = McpError::Code;

// Adds nothing to the base fixture and only gives these tests a suite name of their own. In the
// tests below call yields the whole reply, error or not, and result the JSON value of a reply.
class McpEditorStateTest : public test::McpCommandTest {};

// The client has to send the label of the step it means to undo, and it is compared with the top
// of the history. That way a client whose picture of the song is out of date gets a refusal
// instead of undoing somebody's later edit.
TEST_F(McpEditorStateTest, UndoAndRedoOnlyTheStepTheClientNames)
{
    open(test::songOfNotes(3));
    EXPECT_EQ(result(QStringLiteral("history.read")), parse(R"({"undo":[],"redo":[],"canUndo":false,"canRedo":false})"));
    // The velocity differs each time, 1 to 25, so that every call really changes the song and
    // leaves a step.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(call(QStringLiteral("notes.velocity"), R"({"track":0,"set":)" + QByteArray::number(i + 1) + "}").ok);
    // Puts a step with another label on top, the 26th, and joins notes 0 and 1, so the track goes
    // from three notes to two.
    ASSERT_TRUE(call(QStringLiteral("notes.tie"), R"({"track":0,"indices":[0,1]})").ok);
    const McpJSON history = result(QStringLiteral("history.read"));
    // 26 edits were made but the list holds 20, so the reply is capped.
    EXPECT_EQ(field(history, "undo").asArray()->size(), 20u);
    EXPECT_EQ(field(history, "canUndo"), McpJSON(true));

    const Snapshot before = snapshot();
    // This label does exist further down the history, yet only the top step may be named. The
    // refusal tells the client which label is on top now.
    EXPECT_EQ(call(QStringLiteral("edit.undo"), R"({"label":"AI：強さを直す"})"),
              failure(Code::notFound, QStringLiteral("取り消せる一番上の段は今「AI：音符を結ぶ」です（曲が変わりました）。history.read で読み直してください")));
    for (const char *args : {"", R"({"label":null})", R"({"label":3})"}) {
        EXPECT_EQ(call(QStringLiteral("edit.undo"), args),
                  failure(Code::badRequest, QStringLiteral("label に取り消せる一番上の段の名（history.read の undo の先頭）を渡してください")));
    }
    // With nothing undone yet the label does not matter; the reply says that there is no step to
    // redo.
    EXPECT_EQ(call(QStringLiteral("edit.redo"), R"({"label":"x"})"), failure(Code::notFound, QStringLiteral("やり直せる段がありません")));
    // None of the refused calls above may have touched the song or its history.
    EXPECT_EQ(snapshot(), before);

    // A decomposed spelling of the label names the same step.
    const QString decomposed = QStringLiteral("AI：音符を結ぶ").normalized(QString::NormalizationForm_D);
    // Guards the test itself: ぶ splits into ふ and a combining mark, so the two spellings differ.
    // Were they equal, the undo below would prove nothing about normalization.
    ASSERT_NE(decomposed, QStringLiteral("AI：音符を結ぶ"));
    const McpJSON undone = result(QStringLiteral("edit.undo"), R"({"label":")" + decomposed.toUtf8() + R"("})");
    // The reply carries the label as the editor spells it, not in the decomposed form the client
    // sent.
    EXPECT_EQ(field(undone, "undone"), McpJSON(QStringLiteral("AI：音符を結ぶ")));
    EXPECT_EQ(field(undone, "redo"), parse(R"(["AI：音符を結ぶ"])"));
    // The tie is taken back, so there are three notes again; the redo below brings the count back
    // to two.
    EXPECT_EQ(model().document().tracks[0].notes.size(), 3);
    const McpJSON redone = result(QStringLiteral("edit.redo"), R"({"label":"AI：音符を結ぶ"})");
    EXPECT_EQ(field(redone, "redone"), McpJSON(QStringLiteral("AI：音符を結ぶ")));
    // Only one step had been undone, so the redo list is used up.
    EXPECT_EQ(field(redone, "canRedo"), McpJSON(false));
    EXPECT_EQ(model().document().tracks[0].notes.size(), 2);
}

TEST_F(McpEditorStateTest, SelectionSetsNotesAndRangeInOneCall)
{
    open(test::songOfNotes(4));
    EXPECT_EQ(result(QStringLiteral("selection.read")),
              parse(R"({"track":0,"indices":[],"count":0,"range":null,"loopEnabled":false})"));
    // Notes and range are set together, and the reply has the shape of selection.read plus a
    // changed flag.
    EXPECT_EQ(result(QStringLiteral("selection.set"), R"({"all":true,"fromTick":0,"toTick":1})"),
              parse(R"({"track":0,"indices":[0,1,2,3],"count":4,"range":{"fromTick":0,"toTick":1},"loopEnabled":false,"changed":true})"));
    // The same call again is accepted but finds nothing to change.
    EXPECT_EQ(field(result(QStringLiteral("selection.set"), R"({"all":true,"fromTick":0,"toTick":1})"), "changed"), McpJSON(false));
    // The indices replace the earlier selection instead of adding to it, and come back sorted: 3,1
    // is answered as 1,3. The range was not mentioned and stays at 0 to 1.
    EXPECT_EQ(result(QStringLiteral("selection.set"), R"({"indices":[3,1]})"),
              parse(R"({"track":0,"indices":[1,3],"count":2,"range":{"fromTick":0,"toTick":1},"loopEnabled":false,"changed":true})"));
    // A false clearRange counts as a given argument, so the call is not refused the way {} is
    // below, but it does nothing.
    EXPECT_EQ(field(result(QStringLiteral("selection.set"), R"({"clearRange":false})"), "changed"), McpJSON(false));
    // Switched on so that the next call can show that clearing the range ends the loop as well.
    // The empty indices list in that call is a real value and deselects all notes, unlike null,
    // which counts as absent.
    model().setLoopEnabled(true);
    EXPECT_EQ(result(QStringLiteral("selection.set"), R"({"clearRange":true,"indices":[]})"),
              parse(R"({"track":0,"indices":[],"count":0,"range":null,"loopEnabled":false,"changed":true})"));

    const Snapshot before = snapshot();
    // The rows also fix which check speaks first. 268435456 is one past the upper limit and also
    // larger than toTick, and the limit is reported; 0 with 0 fails on the lower limit of toTick,
    // which is 1, while 5 with 5 passes both limits and fails on the order. Index 4 is one past
    // the last of four notes and is notFound, not badRequest.
    const struct {
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {"{}", failure(Code::badRequest, QStringLiteral("indices・all・fromTick と toTick・clearRange のどれかを渡してください"))},
        {R"({"indices":null,"all":null})", failure(Code::badRequest, QStringLiteral("indices・all・fromTick と toTick・clearRange のどれかを渡してください"))},
        {R"({"indices":[],"all":true})", failure(Code::badRequest, QStringLiteral("indices と all は一緒に渡せません"))},
        {R"({"all":1})", failure(Code::badRequest, QStringLiteral("all は true か false で渡してください"))},
        {R"({"indices":[4]})", failure(Code::notFound, QStringLiteral("音符 4 はありません（このトラックの音符は 4 個）"))},
        {R"({"clearRange":true,"toTick":5})", failure(Code::badRequest, QStringLiteral("clearRange と fromTick・toTick は一緒に渡せません"))},
        {R"({"toTick":5})", failure(Code::badRequest, QStringLiteral("区間は fromTick と toTick を一緒に渡してください"))},
        {R"({"fromTick":268435456,"toTick":5})", failure(Code::badRequest, QStringLiteral("fromTick は 0〜268435455 の整数で渡してください"))},
        {R"({"fromTick":0,"toTick":0})", failure(Code::badRequest, QStringLiteral("toTick は 1〜268435455 の整数で渡してください"))},
        {R"({"fromTick":5,"toTick":5})", failure(Code::badRequest, QStringLiteral("toTick は fromTick より大きくしてください"))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(QStringLiteral("selection.set"), c.args), c.reply) << c.args.toStdString();
        // Compared after every row, so a call that applied one half of its arguments before
        // refusing the other would be caught at that row.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(McpEditorStateTest, TrackMixIsOneStepAndTrackSelectNone)
{
    open(test::smallSong());
    EXPECT_EQ(result(QStringLiteral("track.select"), R"({"track":1})"), parse(R"({"track":1,"name":"Harmony","changed":true})"));
    EXPECT_EQ(model().currentTrackIndex(), 1);
    // Selecting the track that is already current succeeds and reports no change.
    EXPECT_EQ(field(result(QStringLiteral("track.select"), R"({"track":1})"), "changed"), McpJSON(false));
    EXPECT_EQ(call(QStringLiteral("track.select"), R"({"track":2})"),
              failure(Code::notFound, QStringLiteral("トラック 2 はありません（トラックは 2 本）")));
    // Choosing a track is not an edit, so it leaves nothing to undo.
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty());

    // Both values lie on the edge of their ranges, 0.0 to 1.5 and -1.0 to 1.0, so the limits are
    // inclusive.
    const McpJSON mixed = result(QStringLiteral("track.mix"), R"({"track":0,"volume":1.5,"pan":-1})");
    EXPECT_EQ(field(mixed, "volume").asDouble(), 1.5);
    EXPECT_EQ(field(mixed, "pan").asDouble(), -1.0) << "an integer is taken as a real";
    EXPECT_EQ(field(mixed, "committed"), McpJSON(true));
    EXPECT_EQ(field(mixed, "undoLabel"), McpJSON(QStringLiteral("AI：ミキサーを直す")));
    // The reply also tells the settings that were not sent, with the values they keep.
    EXPECT_EQ(field(mixed, "isMuted"), McpJSON(false));
    EXPECT_EQ(field(result(QStringLiteral("track.mix"), R"({"track":0,"volume":1})"), "volume").asDouble(), 1.0);
    // Two calls, two steps: volume and pan of the first call went into a single one.
    EXPECT_EQ(model().undoHistoryLabels().size(), 2);
    // Taken before the mute call that changes nothing, so the comparisons in the loop below cover
    // that call as well.
    const Snapshot before = snapshot();
    // The track is not muted, so this is accepted without being committed.
    EXPECT_EQ(field(result(QStringLiteral("track.mix"), R"({"track":0,"mute":false})"), "committed"), McpJSON(false));
    // A value of the wrong type gets the same text as one out of range, as "loud" and 1.5001 show
    // for volume. Flags take no numbers, so 1 is not true. Arguments that are all null count as
    // not given and leave nothing to do.
    const struct {
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {R"({"track":0,"volume":1.5001})", failure(Code::badRequest, QStringLiteral("volume は 0.0〜1.5 の数で渡してください"))},
        {R"({"track":0,"pan":1.2})", failure(Code::badRequest, QStringLiteral("pan は -1.0〜1.0 の数で渡してください"))},
        {R"({"track":0,"volume":"loud"})", failure(Code::badRequest, QStringLiteral("volume は 0.0〜1.5 の数で渡してください"))},
        {R"({"track":0,"solo":1})", failure(Code::badRequest, QStringLiteral("solo は true か false で渡してください"))},
        {R"({"track":0,"volume":null,"pan":null,"mute":null,"solo":null})", failure(Code::badRequest, QStringLiteral("volume・pan・mute・solo のどれか1つ以上を渡してください"))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(QStringLiteral("track.mix"), c.args), c.reply) << c.args.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // The label a mix answers is the one edit.undo takes.
    EXPECT_TRUE(call(QStringLiteral("edit.undo"), R"({"label":"AI：ミキサーを直す"})").ok);
    // Only the second mix was undone: the volume goes from 1 back to the 1.5 of the first, and the
    // pan set by that first step stays.
    EXPECT_EQ(model().document().tracks[0].volume, 1.5);
    EXPECT_EQ(model().document().tracks[0].pan, -1.0);
}

TEST_F(McpEditorStateTest, SingStartsThroughTheEditorAndStatusFollowsTheLastAcceptedRun)
{
    open(test::smallSong());
    // Before any run the reply holds this one key, so a client must look at requested before it
    // reads the others.
    EXPECT_EQ(result(QStringLiteral("sing.status")), parse(R"({"requested":false})"));
    registerEditor();
    // Scopes are compared with their case, so "Track" is refused just like a number.
    for (const char *args : {R"({"scope":"Track"})", R"({"scope":1})"}) {
        EXPECT_EQ(call(QStringLiteral("sing.start"), args),
                  failure(Code::badRequest, QStringLiteral("scope は \"all\"・\"track\"・\"range\"・\"rangeTrack\" のどれかで渡してください")));
    }
    EXPECT_EQ(call(QStringLiteral("sing.start"), R"({"replaceEdits":"yes"})"),
              failure(Code::badRequest, QStringLiteral("replaceEdits は true か false で渡してください")));
    // Bad arguments are refused before the editor is asked, so no job has come into being.
    EXPECT_TRUE(singJobs.isEmpty());

    // A null scope counts as absent and falls back to "all".
    const McpJSON started = result(QStringLiteral("sing.start"), R"({"scope":null})");
    EXPECT_EQ(field(started, "scope"), McpJSON("all"));
    EXPECT_EQ(field(started, "running"), McpJSON(true));
    ASSERT_EQ(singJobs.size(), 1);
    // Left out, replaceEdits is false: a client has to ask for its edits to be replaced.
    EXPECT_FALSE(singJobs[0]->replaceEdits);

    // singRefusal has three states in this test. A text makes the editor refuse with that reason,
    // an empty string makes it refuse without one, and no value lets the run start.
    singRefusal = QStringLiteral("区間がありません");
    EXPECT_EQ(call(QStringLiteral("sing.start"), R"({"scope":"range"})"),
              failure(Code::synthesisRefused, QStringLiteral("区間がありません")));
    singRefusal = QString();
    // A refusal without a reason must not reach the client as an empty message, so a general text
    // takes its place.
    EXPECT_EQ(call(QStringLiteral("sing.start"), R"({"scope":"rangeTrack"})"),
              failure(Code::synthesisRefused, QStringLiteral("合成を始められませんでした")));
    EXPECT_EQ(field(result(QStringLiteral("sing.status")), "scope"), McpJSON("all")) << "refused runs are not kept";

    // The test plays the part of the editor here and ends the accepted run with a failure. No new
    // start is needed: sing.status looks at the job as it is now.
    singJobs.first()->finished = true;
    singJobs.first()->refusal = QStringLiteral("合成に失敗しました（合成の記録を見てください）");
    const McpJSON failed = result(QStringLiteral("sing.status"));
    EXPECT_EQ(field(failed, "running"), McpJSON(false));
    EXPECT_EQ(field(failed, "succeeded"), McpJSON(false));
    // The key is there but null, since a failed run has no file to point to.
    EXPECT_TRUE(field(failed, "wavPath").isNull());
    EXPECT_EQ(field(failed, "message"), McpJSON(QStringLiteral("合成に失敗しました（合成の記録を見てください）")));

    // The editor learns whether the client lets the run replace unsung edits.
    singRefusal.reset();
    ASSERT_TRUE(call(QStringLiteral("sing.start"), R"({"scope":"track","replaceEdits":true})").ok);
    // The flag has to arrive at the newest job; the first one was started without it.
    EXPECT_TRUE(singJobs.last()->replaceEdits);
}

// A host that lacks a capability refuses before it looks at the song or the
// arguments, and changes nothing.
TEST_F(McpEditorStateTest, HostsWithoutACapabilityRefuse)
{
    // Has a song but no other capability, so a refusal below cannot be blamed on a missing
    // document.
    McpHost bare;
    bare.document = [] { return std::optional<MusicDocument>(test::smallSong()); };
    // The text depends on what the host lacks, not on the command: lyrics, notes and mixer share
    // one, while curves, phoneme boundaries and issues each have their own.
    const struct {
        const char *command;
        QString message;
    } cases[] = {
        {"document.open", QStringLiteral("この口では曲を開けません")},
        {"document.save", QStringLiteral("この口では保存できません")},
        {"export.musicxml", QStringLiteral("この口では書き出せません")},
        {"export.midi", QStringLiteral("この口では書き出せません")},
        {"lyrics.set", QStringLiteral("この口では曲を直せません")},
        {"lyrics.normalize", QStringLiteral("この口では曲を直せません")},
        {"notes.add", QStringLiteral("この口では曲を直せません")},
        {"notes.velocity", QStringLiteral("この口では曲を直せません")},
        {"track.mix", QStringLiteral("この口では曲を直せません")},
        {"pitch.vibrato", QStringLiteral("この口では曲線を直せません")},
        {"pitch.draw", QStringLiteral("この口では曲線を直せません")},
        {"timing.move", QStringLiteral("この口では音素の境目を直せません")},
        {"issues.apply", QStringLiteral("この口では問題を直せません")},
        {"track.select", QStringLiteral("この口ではトラックを選べません")},
        {"sing.start", QStringLiteral("この口では歌わせられません")},
        {"sing.status", QStringLiteral("この口では歌わせられません")},
        {"history.read", QStringLiteral("この口では取り消しを扱えません")},
        {"edit.undo", QStringLiteral("この口では取り消しを扱えません")},
        {"selection.read", QStringLiteral("この口では選ぶ範囲を扱えません")},
        {"selection.set", QStringLiteral("この口では選ぶ範囲を扱えません")},
    };
    // No arguments are sent. Commands that need some would answer badRequest if they looked at
    // them before the capability.
    for (const auto &c : cases) {
        EXPECT_EQ(call(bare, QString::fromUtf8(c.command)), failure(Code::notAvailable, c.message)) << c.command;
    }
    // Editing hosts that may read but not change the history or selection.
    McpHost readOnly = bare;
    // Can be read but offers no way to undo. The label sent below matches its top step, so the
    // refusal comes from the missing capability and not from the label.
    readOnly.history = [] { return McpHost::History{{QStringLiteral("AI：音符を足す")}, {}}; };
    readOnly.selection = [] { return McpSelection{}; };
    EXPECT_TRUE(call(readOnly, QStringLiteral("history.read")).ok);
    EXPECT_EQ(call(readOnly, QStringLiteral("edit.undo"), R"({"label":"AI：音符を足す"})"),
              failure(Code::notAvailable, QStringLiteral("この口では取り消しを扱えません")));
    EXPECT_TRUE(call(readOnly, QStringLiteral("selection.read")).ok);
    EXPECT_EQ(call(readOnly, QStringLiteral("selection.set"), R"({"all":true})"),
              failure(Code::notAvailable, QStringLiteral("この口では選ぶ範囲を扱えません")));
    // The readers answer that nothing is there; issues.list validates itself.
    EXPECT_EQ(call(bare, QStringLiteral("pitch.summary")).result, parse(R"({"available":false})"));
    EXPECT_EQ(call(bare, QStringLiteral("timing.read")).result, parse(R"({"available":false})"));
    EXPECT_TRUE(call(bare, QStringLiteral("issues.list")).ok);
    // The pitch edits look for the song first, the note edits for commit first.
    EXPECT_EQ(call(McpHost(), QStringLiteral("pitch.vibrato"), R"({"depthCent":0})"),
              failure(Code::noDocument, QStringLiteral("開いている曲がありません")));
    // There is no song and the track is not a number, yet the answer is the missing capability,
    // which shows that it is checked before both.
    EXPECT_EQ(call(McpHost(), QStringLiteral("notes.add"), R"({"track":"x"})"),
              failure(Code::notAvailable, QStringLiteral("この口では曲を直せません")));
}

} // namespace
