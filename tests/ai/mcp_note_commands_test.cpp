/*
 * Sends notes.add, notes.remove, notes.update, notes.tie, notes.marks and notes.velocity to an
 * open song and compares the JSON reply, then the notes and the undo history in the model. A note
 * is addressed by its position in the track, and adding, removing, moving or joining notes shifts
 * those positions. The replies to add, update and tie therefore give the new positions, in the
 * order of the request. Several tests send commands in a row to one song, so later indices and
 * expected values depend on what the earlier calls left behind.
 */
#include "mcp_command_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Code = McpError::Code;

class McpNoteCommandsTest : public test::McpCommandTest {
  protected:
    QList<int64_t> ticks()
    {
        QList<int64_t> list;
        for (const NoteEvent &note : std::as_const(model().document().tracks[0].notes))
            list.append(note.tick);
        return list;
    }
    // The reference points into the track's own list. The tests read one field and let it go,
    // because a command that edits the notes may move them; to follow a note across edits, keep
    // its id instead.
    const NoteEvent &note(qsizetype i) { return std::as_const(model().document().tracks[0].notes).at(i); }

    // n notes of `notes.add`, each a beat apart.
    static QByteArray addedNotes(int n)
    {
        QByteArray list = "[";
        for (int i = 0; i < n; ++i)
            list += (i ? "," : "") + QByteArray(R"({"tick":)") + QByteArray::number(i * 480) + R"(,"duration":480,"pitch":60})";
        return list + "]";
    }
};

TEST_F(McpNoteCommandsTest, AddSortsTheTrackAndAnswersWhereTheNewNotesWent)
{
    open(test::smallSong()); // notes at 0, 480, 960
    // Traced: the old ticks 0, 480, 960 and the new 960 and 0 sort to 0, 0, 480, 960, 960. The
    // first note of the request ends up at 4 and the second at 1, so indices is [4,1] and not in
    // ascending order.
    const McpJSON added = result(QStringLiteral("notes.add"),
                                 R"({"track":0,"notes":[{"tick":960,"duration":240,"pitch":70,"lyric":"あ"},{"tick":0,"duration":1,"pitch":0,"velocity":1}]})");
    EXPECT_EQ(added, parse(R"({"track":0,"indices":[4,1],"committed":true,"undoLabel":"AI：音符を足す","noteCount":5})"));
    EXPECT_EQ(ticks(), (QList<int64_t>{0, 0, 480, 960, 960})) << "a new note goes after one at the same tick";
    EXPECT_EQ(note(4).lyric, QStringLiteral("あ"));
    // The request left velocity out, and 100 is the default. The marks start off, since notes.add
    // does not take them: the table of refusals below has a row with slurToNext.
    EXPECT_EQ(note(4).velocity, 100);
    EXPECT_FALSE(note(4).slurToNext);
    EXPECT_FALSE(note(4).hasBreathAfter);
    EXPECT_FALSE(note(4).sourcePhonemes);
    EXPECT_EQ(note(1).lyric, QString());
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("AI：音符を足す")});

    // The model keeps a note whose end passes the tick ceiling.
    EXPECT_TRUE(call(QStringLiteral("notes.add"), R"({"track":1,"notes":[{"tick":268435455,"duration":268435455,"pitch":127}]})").ok);
    EXPECT_EQ(std::as_const(model().document().tracks[1].notes).at(0).duration, 268435455);

    // With no notes there before, the positions come from sorting the request alone: tick 960 was
    // sent first but lands at 1.
    open(MusicDocument());
    EXPECT_EQ(field(result(QStringLiteral("notes.add"),
                           R"({"track":0,"notes":[{"tick":960,"duration":1,"pitch":60},{"tick":0,"duration":1,"pitch":60}]})"),
                    "indices"),
              parse("[1,0]"));
}

TEST_F(McpNoteCommandsTest, RefusedEditsChangeNothing)
{
    open(test::smallSong());
    const QString lyric64 = QString(64, QChar(u'ら'));
    // One snapshot serves all the rows: since no refused call may change the song, each row starts
    // from the same state.
    const Snapshot before = snapshot();
    // The code tells the kind of refusal: badRequest for malformed or contradictory arguments,
    // notFound for a track or note that does not exist, limitExceeded for too many notes. Some
    // rows put a good edit before a bad one, so a refusal found late must still leave the first
    // edit unwritten. A null is not the same as a field left out: velocity null is refused as a
    // wrong value, and fromTick null still clashes with indices.
    const struct {
        const char *command;
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {"notes.add", R"({"track":0,"notes":[]})", failure(Code::badRequest, QStringLiteral("notes に {tick, duration, pitch} を1つ以上渡してください"))},
        {"notes.add", R"({"track":0,"notes":[{}]})", failure(Code::badRequest, QStringLiteral("0 番目の tick は 0〜268435455 の整数で渡してください"))},
        {"notes.add", R"({"track":0,"notes":[{"tick":0,"duration":1,"pitch":60,"velocity":null}]})", failure(Code::badRequest, QStringLiteral("0 番目の velocity は 1〜127 の整数で渡してください"))},
        {"notes.add", R"({"track":0,"notes":[{"tick":0,"duration":1,"pitch":60,"slurToNext":true}]})", failure(Code::badRequest, QStringLiteral("notes の 0 番目は {tick, duration, pitch, lyric?, velocity?} で渡してください"))},
        {"notes.add", R"({"track":0,"notes":[{"tick":0,"duration":1,"pitch":60},{"tick":0,"duration":0,"pitch":60}]})", failure(Code::badRequest, QStringLiteral("1 番目の duration は 1〜268435455 の整数で渡してください"))},
        {"notes.add", R"({"track":0,"notes":[{"tick":0,"duration":1,"pitch":60,"lyric":")" + (lyric64 + QStringLiteral("ら")).toUtf8() + R"("}]})", failure(Code::badRequest, QStringLiteral("notes の 0 番目の lyric は 64 字までの文字列で、改行や制御の字は入れられません"))},
        {"notes.add", R"({"track":0,"notes":[{"tick":0,"duration":1,"pitch":60,"lyric":"a\nb"}]})", failure(Code::badRequest, QStringLiteral("notes の 0 番目の lyric は 64 字までの文字列で、改行や制御の字は入れられません"))},
        {"notes.add", R"({"track":0,"notes":)" + addedNotes(501) + "}", failure(Code::limitExceeded, QStringLiteral("1回で足せるのは 500 音までです"))},
        {"notes.remove", R"({"track":0,"indices":[]})", failure(Code::badRequest, QStringLiteral("indices に音の index を1つ以上渡してください"))},
        {"notes.remove", R"({"track":0,"indices":[3]})", failure(Code::notFound, QStringLiteral("音符 3 はありません（このトラックの音符は 3 個）"))},
        {"notes.remove", R"({"track":0,"indices":[1,1]})", failure(Code::badRequest, QStringLiteral("同じ index が2度あります：1"))},
        {"notes.remove", R"({"track":0,"indices":[0.5]})", failure(Code::badRequest, QStringLiteral("indices は整数の配列で渡してください"))},
        {"notes.update", R"({"track":0,"edits":[{"index":0}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目は {index, tick?, duration?, pitch?}（index と、替える欄を1つ以上）で渡してください"))},
        {"notes.update", R"({"track":0,"edits":[{"index":0,"pitch":61},{"index":1,"tick":1.5}]})", failure(Code::badRequest, QStringLiteral("1 番目の tick は 0〜268435455 の整数で渡してください"))},
        {"notes.update", R"({"track":0,"edits":[{"index":0,"pitch":61},{"index":0,"tick":1}]})", failure(Code::badRequest, QStringLiteral("同じ index が2度あります：0"))},
        {"notes.update", R"({"track":0})", failure(Code::badRequest, QStringLiteral("edits に {index, tick?, duration?, pitch?} を1つ以上渡してください"))},
        // The track is read before the command's own arguments.
        {"notes.remove", R"({"track":5,"indices":[]})", failure(Code::notFound, QStringLiteral("トラック 5 はありません（トラックは 2 本）"))},
        {"notes.tie", R"({"track":0,"indices":[1]})", failure(Code::badRequest, QStringLiteral("indices に音の index を2つ以上渡してください"))},
        {"notes.marks", R"({"track":0,"edits":[{"index":0,"slurToNext":null}]})", failure(Code::badRequest, QStringLiteral("0 番目の slurToNext は true か false で渡してください"))},
        {"notes.velocity", R"({"track":0,"indices":[0],"fromTick":null,"set":1})", failure(Code::badRequest, QStringLiteral("indices と fromTick・toTick は一緒に渡せません"))},
        {"notes.velocity", R"({"track":0,"set":1,"add":1})", failure(Code::badRequest, QStringLiteral("set・add・ramp のどれか1つを渡してください"))},
        {"notes.velocity", R"({"track":0})", failure(Code::badRequest, QStringLiteral("set・add・ramp のどれか1つを渡してください"))},
        {"notes.velocity", R"({"track":0,"set":128})", failure(Code::badRequest, QStringLiteral("set は 1〜127 の整数で渡してください"))},
        {"notes.velocity", R"({"track":0,"add":-127})", failure(Code::badRequest, QStringLiteral("add は -126〜126 の整数で渡してください"))},
        {"notes.velocity", R"({"track":0,"ramp":{"from":1,"to":2,"by":3}})", failure(Code::badRequest, QStringLiteral("ramp は {from, to}（どちらも 1〜127 の整数）で渡してください"))},
        {"notes.velocity", R"({"track":0,"ramp":{"from":1}})", failure(Code::badRequest, QStringLiteral("ramp は {from, to}（どちらも 1〜127 の整数）で渡してください"))},
        {"notes.velocity", R"({"track":0,"ramp":{"from":1,"to":0}})", failure(Code::badRequest, QStringLiteral("ramp は {from, to}（どちらも 1〜127 の整数）で渡してください"))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(QString::fromUtf8(c.command), c.args), c.reply) << c.args.toStdString();
        EXPECT_EQ(snapshot(), before) << c.args.toStdString();
    }
    // The limits themselves are accepted: 64 characters of lyric, then 500 notes in one call.
    // These calls have to come after the loop, because they change the song that the snapshot
    // describes.
    EXPECT_TRUE(call(QStringLiteral("notes.add"),
                     R"({"track":0,"notes":[{"tick":0,"duration":1,"pitch":60,"lyric":")" + lyric64.toUtf8() + R"("}]})")
                    .ok);
    EXPECT_TRUE(call(QStringLiteral("notes.add"), R"({"track":0,"notes":)" + addedNotes(500) + "}").ok);
}

TEST_F(McpNoteCommandsTest, TheSongWideLimitCountsEveryTrack)
{
    // 199,000 and 999 notes make 199,999, one below the limit for the song. Two more are refused
    // although track 1 alone is far from full, and the refused call must not add even the one that
    // would fit, or the single note sent next would be refused as well.
    MusicDocument song = test::songOfNotes(199'000);
    song.tracks.append(test::songOfNotes(999).tracks[0]);
    open(song);
    EXPECT_EQ(call(QStringLiteral("notes.add"), R"({"track":1,"notes":)" + addedNotes(2) + "}"),
              failure(Code::limitExceeded, QStringLiteral("曲の音は 200000 音までです（今 199999 音）")));
    EXPECT_TRUE(call(QStringLiteral("notes.add"), R"({"track":1,"notes":)" + addedNotes(1) + "}").ok);
}

TEST_F(McpNoteCommandsTest, RemoveAndUpdateAnswerTheNewPositions)
{
    open(test::songOfNotes(5));
    // The id stays with the note while its index changes: once 1 and 3 are gone, the note that was
    // at 2 is at 1.
    const QUuid third = note(2).id;
    // Both indices mean positions before the call, whatever order they are sent in. If the first
    // removal shifted the meaning of the second, the wrong note could go.
    EXPECT_EQ(result(QStringLiteral("notes.remove"), R"({"track":0,"indices":[3,1]})"),
              parse(R"({"track":0,"removed":2,"committed":true,"undoLabel":"AI：音符を消す","noteCount":3})"));
    EXPECT_EQ(note(1).id, third);

    // Note 0 moved past the others: they close up, it goes last.
    const McpJSON moved = result(QStringLiteral("notes.update"), R"({"track":0,"edits":[{"index":0,"tick":3000,"pitch":72}]})");
    EXPECT_EQ(moved, parse(R"({"track":0,"indices":[2],"committed":true,"undoLabel":"AI：音符を直す","noteCount":3})"));
    EXPECT_EQ(note(2).pitch, 72);
    EXPECT_EQ(note(0).id, third);

    const QStringList history = model().undoHistoryLabels();
    // These edits repeat values the notes already have: tick 3000 was set just above, and pitch 60
    // is what note 0 has. The positions are still answered, in the order of the request.
    const McpJSON same = result(QStringLiteral("notes.update"), R"({"track":0,"edits":[{"index":2,"tick":3000},{"index":0,"pitch":60}]})");
    EXPECT_EQ(same, parse(R"({"track":0,"indices":[2,0],"committed":false,"undoLabel":null,"noteCount":3})"));
    EXPECT_EQ(model().undoHistoryLabels(), history) << "no change, no undo step";
}

TEST_F(McpNoteCommandsTest, TieJoinsNeighboursOfOnePitchAndSlursTheOthers)
{
    // The first note ends at tick 480, so gap is the number of empty ticks before the second one
    // starts.
    const auto twoNotes = [](int64_t gap, int64_t secondPitch, int64_t ppq, const QString &lyric) {
        MusicDocument song;
        song.ppq = ppq;
        song.tracks[0].notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("あ")),
                                NoteEvent(480 + gap, 480, secondPitch, 100, lyric)};
        return song;
    };
    // The gap that still joins depends on the resolution: 7 ticks pass and 8 fail at 480 per
    // quarter, 1 passes and 2 fail at 48. After a join both requested notes answer index 0. The
    // lyric "い" of the absorbed note is reported as dropped, but a bare "ー", even with spaces
    // around it, or an empty lyric is not. Notes of one pitch that are too far apart are neither
    // joined nor slurred.
    const struct {
        const char *what;
        int64_t gap;
        int64_t pitch;
        int64_t ppq;
        QString lyric;
        QByteArray reply;
    } cases[] = {
        {"touching, same pitch", 0, 60, 480, QStringLiteral("い"),
         R"({"track":0,"merged":1,"slurred":0,"indices":[0,0],"droppedLyrics":[{"index":1,"lyric":"い"}],"committed":true,"undoLabel":"AI：音符を結ぶ","noteCount":1})"},
        {"7 ticks apart at 480 still join", 7, 60, 480, QStringLiteral(" ー "),
         R"({"track":0,"merged":1,"slurred":0,"indices":[0,0],"droppedLyrics":[],"committed":true,"undoLabel":"AI：音符を結ぶ","noteCount":1})"},
        {"8 ticks apart at 480 do not", 8, 60, 480, QString(),
         R"({"track":0,"merged":0,"slurred":0,"indices":[0,1],"droppedLyrics":[],"committed":false,"undoLabel":null,"noteCount":2})"},
        {"1 tick apart at 48 joins", 1, 60, 48, QString(),
         R"({"track":0,"merged":1,"slurred":0,"indices":[0,0],"droppedLyrics":[],"committed":true,"undoLabel":"AI：音符を結ぶ","noteCount":1})"},
        {"2 ticks apart at 48 do not", 2, 60, 48, QString(),
         R"({"track":0,"merged":0,"slurred":0,"indices":[0,1],"droppedLyrics":[],"committed":false,"undoLabel":null,"noteCount":2})"},
        {"another pitch is slurred", 0, 62, 480, QStringLiteral("い"),
         R"({"track":0,"merged":0,"slurred":1,"indices":[0,1],"droppedLyrics":[],"committed":true,"undoLabel":"AI：音符を結ぶ","noteCount":2})"},
    };
    for (const auto &c : cases) {
        open(twoNotes(c.gap, c.pitch, c.ppq, c.lyric));
        EXPECT_EQ(result(QStringLiteral("notes.tie"), R"({"track":0,"indices":[0,1]})"), parse(c.reply)) << c.what;
    }
    // The last case slurred: tying again changes nothing.
    EXPECT_TRUE(note(0).slurToNext);
    const QStringList history = model().undoHistoryLabels();
    EXPECT_EQ(field(result(QStringLiteral("notes.tie"), R"({"track":0,"indices":[0,1]})"), "committed"), McpJSON(false));
    EXPECT_EQ(model().undoHistoryLabels(), history);
}

TEST_F(McpNoteCommandsTest, TieTakesMarksFromALaterEndAndKeepsAnInnerNotesOut)
{
    MusicDocument song;
    NoteList &notes = song.tracks[0].notes;
    // Notes 0 to 2 touch end to end at pitch 60. Note 4, from 2100 to 2200, lies wholly inside
    // note 3, which runs from 2000 to 2960 at pitch 64.
    notes = {NoteEvent(0, 480, 60), NoteEvent(480, 480, 60), NoteEvent(960, 480, 60), NoteEvent(2000, 960, 64),
             NoteEvent(2100, 100, 64)};
    notes[0].hasBreathAfter = true;
    notes[2].slurToNext = true;
    notes[3].hasBreathAfter = true;
    open(song);
    // The indices are sent out of order, and the notes are still joined by time: from 0 to 960 +
    // 480 = 1440. All three answers point to the one note that is left.
    const McpJSON tied = result(QStringLiteral("notes.tie"), R"({"track":0,"indices":[2,0,1]})");
    EXPECT_EQ(field(tied, "indices"), parse("[0,0,0]"));
    EXPECT_EQ(note(0).duration, 1440);
    EXPECT_TRUE(note(0).slurToNext) << "the last joined note ends later: its marks";
    EXPECT_FALSE(note(0).hasBreathAfter);

    // The first tie took two notes away, so the outer and inner notes, built as 3 and 4, are now 1
    // and 2.
    EXPECT_EQ(field(result(QStringLiteral("notes.tie"), R"({"track":0,"indices":[1,2]})"), "merged"), McpJSON(1));
    EXPECT_EQ(note(1).duration, 960) << "an inner note leaves the outer one's length";
    EXPECT_TRUE(note(1).hasBreathAfter) << "and its marks";
}

TEST_F(McpNoteCommandsTest, MarksAndVelocities)
{
    MusicDocument song;
    song.tracks[0].notes = {NoteEvent(0, 480, 60, 100), NoteEvent(480, 480, 60, 110), NoteEvent(960, 480, 60, 120)};
    open(song);
    EXPECT_EQ(result(QStringLiteral("notes.marks"), R"({"track":0,"edits":[{"index":2,"breathAfter":true}]})"),
              parse(R"({"track":0,"changed":1,"committed":true,"undoLabel":"AI：スラーと息継ぎを直す","noteCount":3})"));
    // The same mark again changes nothing, so nothing is committed.
    EXPECT_EQ(field(result(QStringLiteral("notes.marks"), R"({"track":0,"edits":[{"index":2,"breathAfter":true}]})"), "committed"),
              McpJSON(false));

    // With neither indices nor a tick window the whole track is matched. 100 + 17 = 117 and 110 +
    // 17 = 127 fit; 120 + 17 = 137 is held at 127. So clamped is 1, while changed counts all
    // three.
    EXPECT_EQ(result(QStringLiteral("notes.velocity"), R"({"track":0,"add":17})"),
              parse(R"({"track":0,"matched":3,"changed":3,"clamped":1,"committed":true,"undoLabel":"AI：強さを直す","noteCount":3})"));
    EXPECT_EQ((QList<int64_t>{note(0).velocity, note(1).velocity, note(2).velocity}), (QList<int64_t>{117, 127, 127}));

    // The ramp includes both ends: the first note gets 40, the last 100, and the middle one of
    // three evenly spaced notes gets 70.
    EXPECT_EQ(field(result(QStringLiteral("notes.velocity"), R"({"track":0,"ramp":{"from":40,"to":100}})"), "changed"), McpJSON(3));
    EXPECT_EQ((QList<int64_t>{note(0).velocity, note(1).velocity, note(2).velocity}), (QList<int64_t>{40, 70, 100}));

    EXPECT_EQ(field(result(QStringLiteral("notes.velocity"), R"({"track":0,"indices":[2],"ramp":{"from":9,"to":100}})"), "changed"),
              McpJSON(1));
    EXPECT_EQ(note(2).velocity, 9) << "one note gets from";

    // The window takes in its first tick, so the notes at 480 and 960 match. The one at 960
    // already has velocity 9 from the call above, hence matched 2 but changed 1. With set the
    // reply has no clamped field.
    EXPECT_EQ(result(QStringLiteral("notes.velocity"), R"({"track":0,"fromTick":480,"set":9})"),
              parse(R"({"track":0,"matched":2,"changed":1,"committed":true,"undoLabel":"AI：強さを直す","noteCount":3})"));
    // A window that holds no notes is not an error: the reply counts zero matches and no undo step
    // is made.
    EXPECT_EQ(result(QStringLiteral("notes.velocity"), R"({"track":0,"fromTick":5000,"set":9})"),
              parse(R"({"track":0,"matched":0,"changed":0,"committed":false,"undoLabel":null,"noteCount":3})"));
}

TEST_F(McpNoteCommandsTest, TheUndoLabelFollowsTheInterfaceLanguage)
{
    open(test::smallSong());
    // The other tests expect Japanese labels, so the language is switched here before the command
    // runs. The same English text must then appear in the reply and in the undo history.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(field(result(QStringLiteral("notes.remove"), R"({"track":0,"indices":[0]})"), "undoLabel"),
              McpJSON(QStringLiteral("AI: Delete notes")));
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("AI: Delete notes")});
}

} // namespace
