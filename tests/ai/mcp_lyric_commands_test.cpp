/*
 * Runs lyrics.set and lyrics.normalize against an open song and checks the JSON reply, the lyrics
 * in the model and the undo history together. openLyrics builds the song, the fixture's call or
 * result sends a command, and lyrics reads the outcome back. A refused command must leave the
 * earlier snapshot unchanged, while an accepted one makes one undo step, or none if nothing
 * differs. One test also takes lyrics through a saved song file and back.
 */
#include "mcp_command_fixture.h"

#include "ai/mcp_lyric_commands.h"
#include "lyrics/hiragana_reading_service.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Code = McpError::Code;

class McpLyricCommandsTest : public test::McpCommandTest {
  protected:
    // Puts the notes on track 0 back to back, 480 ticks each, so a lyric's place in the list is
    // also the index that the commands use for its note.
    void openLyrics(const QStringList &lyrics)
    {
        MusicDocument song;
        for (qsizetype i = 0; i < lyrics.size(); ++i)
            song.tracks[0].notes.append(NoteEvent(i * 480, 480, 60, 100, lyrics[i]));
        open(song);
    }
    QStringList lyrics()
    {
        QStringList list;
        for (const NoteEvent &note : std::as_const(model().document().tracks[0].notes))
            list.append(note.lyric);
        return list;
    }
};

TEST_F(McpLyricCommandsTest, UtauMarksComeOffWhereTheyStandAlone)
{
    // The Latin mark R, in either case, comes off only when no word character touches it: "あ r"
    // loses it, "あR" and "Rock" keep it. 強, 弱, % and the question mark in both widths come off
    // even right beside a kana. Spaces at the ends go too, the ideographic one included, and a
    // lyric that was nothing but a mark becomes empty.
    const struct {
        QString lyric;
        QString stripped;
    } cases[] = {
        {QStringLiteral("あR"), QStringLiteral("あR")}, // a kana and a Latin letter are both word characters
        {QStringLiteral("R"), QString()},
        {QStringLiteral("あ r"), QStringLiteral("あ")},
        {QStringLiteral("か強"), QStringLiteral("か")},
        {QStringLiteral("弱き"), QStringLiteral("き")},
        {QStringLiteral("さ%"), QStringLiteral("さ")},
        {QStringLiteral("た？"), QStringLiteral("た")},
        {QStringLiteral("た?"), QStringLiteral("た")},
        {QStringLiteral("  な\u3000"), QStringLiteral("な")},
        {QStringLiteral("Rock"), QStringLiteral("Rock")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(McpLyricCommands::strippedOfUtauMarks(c.lyric), c.stripped) << c.lyric.toStdString();
}

TEST_F(McpLyricCommandsTest, SetWritesOnlyChangedLyricsAsOneStep)
{
    openLyrics({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The changes are listed in the order of the edits, so index 2 comes before 1. Index 0 already
    // holds "a" and is neither counted nor listed. An empty lyric is a valid value and clears note
    // 1.
    EXPECT_EQ(result(QStringLiteral("lyrics.set"), R"({"track":0,"edits":[{"index":2,"lyric":"ら"},{"index":0,"lyric":"a"},{"index":1,"lyric":""}]})"),
              parse(R"({"track":0,"changed":2,"committed":true,"undoLabel":"AI：歌詞を直す","changesTruncated":false,)"
                    R"("changes":[{"index":2,"before":"c","after":"ら"},{"index":1,"before":"b","after":""}]})"));
    EXPECT_EQ(lyrics(), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("ら")}));
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);

    // An edit that changes nothing is answered as a success, but with committed false and a null
    // label, and the history stays at one step.
    EXPECT_EQ(result(QStringLiteral("lyrics.set"), R"({"track":0,"edits":[{"index":0,"lyric":"a"}]})"),
              parse(R"({"track":0,"changed":0,"committed":false,"undoLabel":null,"changesTruncated":false,"changes":[]})"));
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);
}

TEST_F(McpLyricCommandsTest, RefusedLyricEditsChangeNothing)
{
    openLyrics({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // One character over the limit of 64. long64 below is accepted at 192 UTF-8 bytes, three for
    // each kana, so the limit counts characters and not bytes.
    const QByteArray long65 = QString(65, QChar(u'あ')).toUtf8();
    QByteArray many = "[";
    // 2001 edits, one over the limit. They all name index 0, yet the reply expected is the one
    // about the count, so the count has to be checked before duplicates.
    for (int i = 0; i < 2001; ++i)
        many += (i ? "," : "") + QByteArray(R"({"index":0,"lyric":"x"})");
    many += "]";
    const Snapshot before = snapshot();
    // The row for index 2 with a tab puts a good edit first: the refusal must not leave that first
    // edit written.
    const struct {
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {R"({"track":0,"edits":[]})", failure(Code::badRequest, QStringLiteral("edits に {index, lyric} を1つ以上渡してください"))},
        {R"({"track":0,"edits":[{"index":2,"lyric":"x"},{"index":2,"lyric":"y"}]})", failure(Code::badRequest, QStringLiteral("同じ index が2度あります：2"))},
        {R"({"track":0,"edits":[{"index":0,"lyric":"x","note":1}]})", failure(Code::badRequest, QStringLiteral("edits の1つは {index: 整数, lyric: 文字列} で渡してください"))},
        {R"({"track":0,"edits":[{"index":1,"lyric":")" + long65 + R"("}]})", failure(Code::badRequest, QStringLiteral("歌詞は 64 字までで、改行や制御の字は入れられません（index 1）"))},
        {R"({"track":0,"edits":[{"index":0,"lyric":"x"},{"index":2,"lyric":"a\tb"}]})", failure(Code::badRequest, QStringLiteral("歌詞は 64 字までで、改行や制御の字は入れられません（index 2）"))},
        {R"({"track":0,"edits":[{"index":3,"lyric":"x"}]})", failure(Code::notFound, QStringLiteral("音符 3 はありません（このトラックの音符は 3 個）"))},
        {R"({"track":0,"edits":)" + many + "}", failure(Code::badRequest, QStringLiteral("1回で直せるのは 2000 音までです"))},
    };
    for (const auto &c : cases) {
        // The label is cut to 200 bytes, since the row of 2001 edits would flood the failure
        // message.
        EXPECT_EQ(call(QStringLiteral("lyrics.set"), c.args), c.reply) << c.args.left(200).toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    const QByteArray long64 = QString(64, QChar(u'あ')).toUtf8();
    EXPECT_TRUE(call(QStringLiteral("lyrics.set"), R"({"track":0,"edits":[{"index":1,"lyric":")" + long64 + R"("}]})").ok);

    // The mode is matched exactly: a capital letter, a missing mode and a number all get the same
    // refusal.
    for (const char *args : {R"({"track":0,"mode":"Hiragana"})", R"({"track":0})", R"({"track":0,"mode":1})"}) {
        EXPECT_EQ(call(QStringLiteral("lyrics.normalize"), args),
                  failure(Code::badRequest, QStringLiteral("mode は \"hiragana\" か \"stripUtau\" で渡してください")))
            << args;
    }
    EXPECT_EQ(call(QStringLiteral("lyrics.normalize"), R"({"track":0,"mode":"stripUtau","dryRun":"yes"})"),
              failure(Code::badRequest, QStringLiteral("dryRun は true か false で渡してください")));
    EXPECT_EQ(call(QStringLiteral("lyrics.normalize"), R"({"track":0,"toTick":0,"mode":"x"})"),
              failure(Code::badRequest, QStringLiteral("toTick は 1〜9223372036854775807 の整数で渡してください")))
        << "the window is read before the mode";
}

// A lyric set over the channel is what the song file gives back: what it
// cannot carry (U+FFFE, U+FFFF) is refused by every command that sets a
// lyric, the noncharacters it carries (U+FDD0, U+10FFFF) are kept, and a lone
// surrogate does not even make a request.
TEST_F(McpLyricCommandsTest, SetLyricsReadBackFromTheSongFile)
{
    const struct {
        const char *command;
        QByteArray (*args)(const QByteArray &lyric);
        QString refusal;
    } setters[] = {
        {"lyrics.set",
         [](const QByteArray &lyric) {
             return R"({"track":0,"edits":[{"index":1,"lyric":")" + lyric + R"("}]})";
         },
         QStringLiteral("歌詞は 64 字までで、改行や制御の字は入れられません（index 1）")},
        {"notes.add",
         [](const QByteArray &lyric) {
             return R"({"track":0,"notes":[{"tick":240,"duration":120,"pitch":62,"lyric":")" +
                    lyric + R"("}]})";
         },
         QStringLiteral("notes の 0 番目の lyric は 64 字までの文字列で、改行や制御の字は入れられません")},
    };
    const struct {
        QByteArray json;
        std::optional<QString> kept; // none: refused
    } lyricRows[] = {
        {R"(ら\ufffe)", std::nullopt},
        {R"(\uffffら)", std::nullopt},
        {R"(ら\ufdd0)", QStringLiteral("ら\uFDD0")},
        {R"(\udbff\udfffら)", QString(QChar(0xDBFF)) + QChar(0xDFFF) + QStringLiteral("ら")},
    };
    for (const auto &setter : setters) {
        const QString command = QString::fromLatin1(setter.command);
        for (const auto &row : lyricRows) {
            const std::string label = std::string(setter.command) + " " + row.json.toStdString();
            // A fresh song for each row: a note added by the row before would otherwise shift the
            // indices.
            openLyrics({QStringLiteral("a"), QStringLiteral("b")});
            const Snapshot before = snapshot();
            const McpResponse reply = call(command, setter.args(row.json));
            if (!row.kept) {
                EXPECT_EQ(reply, failure(Code::badRequest, setter.refusal)) << label;
                EXPECT_EQ(snapshot(), before) << label;
                continue;
            }
            ASSERT_TRUE(reply.ok) << label;
            ASSERT_EQ(lyrics().value(1), *row.kept) << label;
            const QString path = scratch(QStringLiteral("set.rkproj"));
            // writeToPath gives a false value when the file was written, the reverse of ok() on
            // the import below.
            ASSERT_FALSE(SongFile::writeToPath(model().document(), path)) << label;
            const ScoreImportResult opened = ZipImport::importScore(path);
            ASSERT_TRUE(opened.ok()) << label;
            EXPECT_EQ(std::as_const(opened.document->tracks[0].notes).at(1).lyric, *row.kept)
                << label;
        }

        openLyrics({QStringLiteral("a"), QStringLiteral("b")});
        const Snapshot before = snapshot();
        // Built by hand as a whole request line, because the refusal comes from reading the JSON,
        // before a command is chosen. The id "t" is lost with it, so the expected reply has
        // nullopt in its place.
        const QString line = QStringLiteral(R"({"id":"t","command":")") + command +
                             QStringLiteral(R"(","args":)") +
                             QString::fromUtf8(setter.args(R"(\ud800)")) + u'}';
        EXPECT_EQ(McpResponse::decode(McpCommandLayer::handleLine(line, host()).toUtf8()),
                  McpResponse::failure(std::nullopt, Code::badRequest,
                                       QStringLiteral("JSON として読めません")))
            << setter.command;
        EXPECT_EQ(snapshot(), before) << setter.command;
    }
}

TEST_F(McpLyricCommandsTest, NormalizeSkipsPhonemeLyricsAndCanRunDry)
{
    MusicDocument song;
    NoteList &notes = song.tracks[0].notes;
    // The notes are stored out of tick order on purpose. The reply names them by their place in
    // this list but lists the changes by tick: "R" at tick 0 is index 1 and comes first, "か強" at
    // tick 960 is index 0 and comes second.
    notes = {NoteEvent(960, 480, 60, 100, QStringLiteral("か強")), NoteEvent(0, 480, 60, 100, QStringLiteral("R")),
             NoteEvent(480, 480, 60, 100, QStringLiteral("k a")), NoteEvent(1440, 480, 60, 100, QStringLiteral("ma"))};
    // Lyric and phonemes are the same text here, so this note is passed over and makes
    // skippedPhonemeLyrics 1.
    notes[2].sourcePhonemes = QStringLiteral("k a");
    notes[3].sourcePhonemes = QStringLiteral("m a"); // differs from the lyric: normalised
    open(song);
    const QByteArray expected =
        R"({"track":0,"changed":2,"committed":%1,"undoLabel":%2,"changesTruncated":false,"skippedPhonemeLyrics":1,"dryRun":%3,)"
        R"("changes":[{"index":1,"before":"R","after":""},{"index":0,"before":"か強","after":"か"}]})";
    // A dry run and a real one differ in these three fields alone. The dry run still counts and
    // lists both changes, but commits nothing and has no label.
    const auto reply = [&](bool committed, bool dry) {
        QByteArray text = expected;
        text.replace("%1", committed ? "true" : "false")
            .replace("%2", committed ? R"("AI：UTAU の印を外す")" : "null")
            .replace("%3", dry ? "true" : "false");
        return parse(text);
    };
    const Snapshot before = snapshot();
    EXPECT_EQ(result(QStringLiteral("lyrics.normalize"), R"({"track":0,"mode":"stripUtau","dryRun":true})"), reply(false, true));
    EXPECT_EQ(snapshot(), before) << "a dry run changes nothing";
    EXPECT_EQ(result(QStringLiteral("lyrics.normalize"), R"({"track":0,"mode":"stripUtau"})"), reply(true, false));
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("AI：UTAU の印を外す")});
}

TEST_F(McpLyricCommandsTest, SixHundredChangesAreOneStepAndFiveHundredRows)
{
    MusicDocument song = test::songOfNotes(600);
    for (NoteEvent &note : song.tracks[0].notes)
        note.lyric = QStringLiteral("ら?");
    open(song);
    // Every "ら?" loses its mark, so changed counts all 600, while the list of changes stops at 500
    // rows and changesTruncated says so.
    const McpJSON reply = result(QStringLiteral("lyrics.normalize"), R"({"track":0,"mode":"stripUtau"})");
    EXPECT_EQ(field(reply, "changed"), McpJSON(600));
    EXPECT_EQ(field(reply, "changes").asArray()->size(), 500u);
    EXPECT_EQ(field(reply, "changesTruncated"), McpJSON(true));
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);
}

TEST_F(McpLyricCommandsTest, HiraganaModeReadsKanjiKatakanaAndRomaji)
{
    // Romaji and katakana need only the transforms.
    openLyrics({QStringLiteral("カ"), QStringLiteral("ka"), QStringLiteral("あ")});
    // The kanji reading needs the dictionary, so without it the test checks one katakana lyric by
    // direct call and then skips the rest.
    if (!HiraganaReadingService::shared().isAvailable()) {
        // Without the dictionary the surface text goes on to the transforms.
        EXPECT_EQ(McpLyricCommands::hiraganaLyric(QStringLiteral("カ")), QStringLiteral("か"));
        GTEST_SKIP() << "no MeCab dictionary for the kanji reading";
    }
    // "カ" and "ka" both become "か", which makes two changes; "あ" is hiragana already.
    const McpJSON reply = result(QStringLiteral("lyrics.normalize"), R"({"track":0,"mode":"hiragana"})");
    EXPECT_EQ(field(reply, "changed"), McpJSON(2)) << "a hiragana lyric is not listed";
    EXPECT_EQ(lyrics(), (QStringList{QStringLiteral("か"), QStringLiteral("か"), QStringLiteral("あ")}));
    EXPECT_EQ(McpLyricCommands::hiraganaLyric(QStringLiteral("桜")), QStringLiteral("さくら"));
}

} // namespace
