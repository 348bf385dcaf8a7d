/*
 * Checks how the AI command channel lists a song's issues and applies a suggested fix. One test
 * hands the commands a host built from lambdas, with a made-up list of 250 issues, so page bounds,
 * row contents and refusals can be pinned exactly. The other opens a real song through the
 * fixture, takes an applicable fix from the listing and sends it back. A call to apply must repeat
 * the category and tick it read from the listing, because an index alone may point at another
 * issue once the song has changed.
 */
#include "mcp_command_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Code = McpError::Code;

// Adds nothing to the shared fixture; TEST_F takes the suite's name from the class, so these tests
// report under a name of their own.
class McpIssueCommandsTest : public test::McpCommandTest {};

// Leaves the note, end tick, detail and suggestions at their defaults, so a test sets them just on
// the rows where they matter.
ValidationIssue madeIssue(int64_t tick, ValidationIssue::Severity severity)
{
    ValidationIssue issue;
    issue.tick = tick;
    issue.severity = severity;
    issue.category = ValidationIssue::Category::emptyLyric;
    issue.message = QStringLiteral("歌詞がありません");
    return issue;
}

TEST_F(McpIssueCommandsTest, ListingPagesAndDescribesEachIssue)
{
    const MusicDocument song = test::smallSong();
    const QUuid second = song.tracks[0].notes.at(1).id;
    // The tick equals the index, which lets a later case ask for issue 3 at tick 0 and be told
    // that it is at tick 3. The first 10 are errors and the other 240 infos.
    QList<ValidationIssue> issues;
    for (int i = 0; i < 250; ++i)
        issues.append(madeIssue(i, i < 10 ? ValidationIssue::Severity::error : ValidationIssue::Severity::info));
    issues[0].noteID = second;
    issues[0].endTick = 960;
    issues[0].detail = QStringLiteral("詳しく");
    // One suggestion of each sort: choosing a track and keeping things as they are do not change
    // the song, so they are listed as not applicable, while removing the note is.
    issues[0].suggestions = {{QStringLiteral("トラックを選ぶ"), SuggestionAction::selectTrack(song.tracks[0].id)},
                             {QStringLiteral("そのまま"), SuggestionAction::keepAsIs()},
                             {QStringLiteral("消す"), SuggestionAction::removeNote()}};
    issues[1].noteID = QUuid::createUuid(); // a note that is gone
    McpHost host;
    host.document = [song] { return std::optional<MusicDocument>(song); };
    // Captured by reference, so the list has to outlive the host's calls; the song above is
    // captured as a copy.
    host.issues = [&] { return issues; };

    // Without arguments a page holds 100 rows. The totals by severity still count the whole list
    // of 250, not the page.
    const McpJSON first = *call(host, QStringLiteral("issues.list")).result;
    EXPECT_EQ(field(first, "total"), McpJSON(250));
    EXPECT_EQ(field(first, "errors"), McpJSON(10));
    EXPECT_EQ(field(first, "warnings"), McpJSON(0));
    EXPECT_EQ(field(first, "infos"), McpJSON(240));
    EXPECT_EQ(field(first, "nextOffset"), McpJSON(100));
    const McpJSON::Array rows = *field(first, "issues").asArray();
    ASSERT_EQ(rows.size(), 100u);
    // The whole row is compared, so an extra or missing key fails as well. The note's id comes out
    // as its place in the track, here 1.
    EXPECT_EQ(rows[0], parse(R"({"index":0,"severity":"error","category":"emptyLyric","message":"歌詞がありません","detail":"詳しく",)"
                             R"("track":0,"tick":0,"endTick":960,"noteIndex":1,"suggestions":[)"
                             R"({"index":0,"label":"トラックを選ぶ","applicable":false},{"index":1,"label":"そのまま","applicable":false},)"
                             R"({"index":2,"label":"消す","applicable":true}]})"));
    // An id that matches no note in the song leaves the index out instead of failing the listing.
    EXPECT_FALSE(has(rows[1], "noteIndex"));
    EXPECT_FALSE(has(rows[1], "endTick"));
    EXPECT_TRUE(field(rows[1], "detail").isNull());

    // The page runs past the end: 250 - 200 leaves 50 rows. Each row's index counts from the start
    // of the list, so the first is 200 and not 0, and no next offset is given.
    const McpJSON last = *call(host, QStringLiteral("issues.list"), R"({"offset":200,"limit":100})").result;
    EXPECT_EQ(field(last, "issues").asArray()->size(), 50u);
    EXPECT_EQ(field(field(last, "issues").asArray()->front(), "index"), McpJSON(200));
    EXPECT_TRUE(field(last, "nextOffset").isNull());
    // 501 is the first limit above the range; it is refused, not cut down to 500.
    EXPECT_EQ(call(host, QStringLiteral("issues.list"), R"({"limit":501})"),
              failure(Code::badRequest, QStringLiteral("limit は 1〜500 の整数で渡してください")));

    // Arguments are read before the list, in their order.
    int applied = 0;
    // Would report success if it were reached, so the counter shows whether a refused call got as
    // far as the host.
    host.applySuggestion = [&](const QString &, const ValidationIssue &, const ValidationIssue::Suggestion &) {
        ++applied;
        return true;
    };
    // Each case gets past the check that stopped the one before, so the reply shows which check
    // comes first. The fourth has both a bad category and a bad tick, and the category is the one
    // reported.
    const struct {
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {"", failure(Code::badRequest, QStringLiteral("issue に問題の番号（issues.list の index）を渡してください"))},
        {R"({"issue":-1})", failure(Code::badRequest, QStringLiteral("issue は 0〜9223372036854775807 の整数で渡してください"))},
        {R"({"issue":0})", failure(Code::badRequest, QStringLiteral("suggestion に提案の番号（issues.list の suggestions の index）を渡してください"))},
        {R"({"issue":0,"suggestion":0,"category":3,"tick":"0"})", failure(Code::badRequest, QStringLiteral("category に問題の分類（issues.list の category）を渡してください"))},
        {R"({"issue":0,"suggestion":0,"category":"emptyLyric","tick":"0"})", failure(Code::badRequest, QStringLiteral("tick に問題の tick（issues.list の tick）を整数で渡してください"))},
        {R"({"issue":250,"suggestion":0,"category":"emptyLyric","tick":0})", failure(Code::notFound, QStringLiteral("問題 250 はありません（今の問題は 250 件）。issues.list で読み直してください"))},
        {R"({"issue":3,"suggestion":0,"category":"emptyLyric","tick":0})", failure(Code::notFound, QStringLiteral("問題 3 は今 emptyLyric・tick 3 です（曲が変わって並びが替わりました）。issues.list で読み直してください"))},
        {R"({"issue":0,"suggestion":3,"category":"emptyLyric","tick":0})", failure(Code::notFound, QStringLiteral("問題 0 に提案 3 はありません（提案は 3 個）"))},
        {R"({"issue":0,"suggestion":1,"category":"emptyLyric","tick":0})", failure(Code::badRequest, QStringLiteral("提案 1（そのまま）は曲を直さない提案です（今のトラックを替える・そのまま残す）"))},
        {R"({"issue":0,"suggestion":0,"category":"emptyLyric","tick":0})", failure(Code::badRequest, QStringLiteral("提案 0（トラックを選ぶ）は曲を直さない提案です（今のトラックを替える・そのまま残す）"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call(host, QStringLiteral("issues.apply"), c.args), c.reply) << c.args.toStdString();
    EXPECT_EQ(applied, 0);
}

TEST_F(McpIssueCommandsTest, ApplyingAFixIsOneUndoStepAndTheGuardCatchesAStaleList)
{
    // Two of the three notes carry a mark, so the song has more than one lyric to complain about.
    MusicDocument song = test::songOfNotes(3);
    song.tracks[0].notes[0].lyric = QStringLiteral("か強");
    song.tracks[0].notes[2].lyric = QStringLiteral("た強");
    open(song);
    const McpJSON listed = result(QStringLiteral("issues.list"));
    int64_t issueIndex = -1, suggestionIndex = -1;
    McpJSON category, tick;
    const McpJSON::Array rows = *field(listed, "issues").asArray();
    for (const McpJSON &row : rows) {
        const McpJSON::Array suggestions = *field(row, "suggestions").asArray();
        for (const McpJSON &suggestion : suggestions) {
            // The test on issueIndex keeps the first applicable suggestion; later ones must not
            // overwrite the four values, which belong together.
            if (field(suggestion, "applicable") == McpJSON(true) && issueIndex < 0) {
                issueIndex = *field(row, "index").asInt();
                suggestionIndex = *field(suggestion, "index").asInt();
                category = field(row, "category");
                tick = field(row, "tick");
            }
        }
    }
    ASSERT_GE(issueIndex, 0) << "a lyric with UTAU marks offers a fix";
    // The category and tick go back as the JSON they were read as, so the category keeps its
    // quotes and the tick stays an integer.
    const QByteArray args = R"({"issue":)" + QByteArray::number(issueIndex) + R"(,"suggestion":)" +
                            QByteArray::number(suggestionIndex) + R"(,"category":)" + *category.toCompactJSON() +
                            R"(,"tick":)" + *tick.toCompactJSON() + "}";
    const McpJSON fixed = result(QStringLiteral("issues.apply"), args);
    EXPECT_EQ(field(fixed, "committed"), McpJSON(true));
    EXPECT_EQ(field(fixed, "undoLabel"), McpJSON(QStringLiteral("AI：問題を直す")));
    // Compared with a fresh listing, so the count must describe the song after the fix.
    EXPECT_EQ(field(fixed, "remaining"), field(result(QStringLiteral("issues.list")), "total"));
    EXPECT_EQ(std::as_const(model().document().tracks[0].notes).at(0).lyric, QStringLiteral("かつよ"));
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("AI：問題を直す")});

    // The same fix again with the old listing names an issue that moved.
    const McpResponse again = call(QStringLiteral("issues.apply"), args);
    // The first test gets notFound both for an index past the list and for one whose tick differs.
    // The refused call must leave no second undo step.
    ASSERT_FALSE(again.ok);
    EXPECT_EQ(again.error->code, Code::notFound);
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);
}

} // namespace
