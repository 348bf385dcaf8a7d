/*
 * Checks the command layer's helpers directly, with no channel or host: reading one row of an edit
 * list, describing a selection and the undo history, ordering notes, and checking argument names.
 * It also pins the exact wording of the range and limit messages a client receives. Edit rows are
 * read in sequence through one shared set of seen indices, so the result for a row can depend on
 * the rows before it.
 */
#include "ai/mcp_command_layer.h"

#include "ai/mcp_messages.h"
#include "mcp_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvel;

namespace {

const QStringList kFields{QStringLiteral("lyric"), QStringLiteral("pitch")};
const QString kPattern = QStringLiteral("{index, lyric, pitch}");

// Runs the rows in order through one set of seen indices, as a family does;
// each row gives its index, or the error's code and message.
QStringList readRows(const McpJSON::Array &rows, qsizetype noteCount)
{
    // Shared by all rows of one call; a fresh set for each row would let a repeated index through.
    QSet<int64_t> seen;
    QStringList out;
    for (size_t r = 0; r < rows.size(); ++r) {
        try {
            // A refused row throws, and the loop goes on to the next one, so a single list can
            // exercise every kind of refusal.
            const auto row = McpCommandLayer::readEditRow(int64_t(r), rows[r], kFields, kPattern, noteCount, seen);
            out.append(QString::number(row.index));
        } catch (const McpArgError &error) {
            out.append(McpError::rawValue(error.code) + QStringLiteral(": ") + error.message);
        }
    }
    return out;
}

McpJSON row(std::initializer_list<std::pair<const QString, McpJSON>> fields) { return McpJSON::Object(fields); }

TEST(McpCommandLayerObjectsTest, ReadEditRowChecksShapeIndexRangeAndRepeats)
{
    // The number filled in is the row's zero-based position as passed to the reader: the second
    // row is reported as 1.
    const QString shape = QStringLiteral("badRequest: edits の %1 番目は {index, lyric, pitch}（index と、替える欄を1つ以上）で渡してください");
    const McpJSON::Array rows{
        *McpJSON::parse(R"({"index":3.0,"lyric":"ら"})"), // 3.0 on the wire is the integer 3
        row({{QStringLiteral("index"), 1}}),                                   // index alone
        row({{QStringLiteral("index"), 1}, {QStringLiteral("tempo"), 1}}),      // a field not accepted
        McpJSON::Array{},                                                       // not an object
        row({{QStringLiteral("lyric"), "ら"}, {QStringLiteral("pitch"), 60}}), // no index
        row({{QStringLiteral("index"), 1.5}, {QStringLiteral("pitch"), 60}}),
        row({{QStringLiteral("index"), "1"}, {QStringLiteral("pitch"), 60}}),
        row({{QStringLiteral("index"), 4}, {QStringLiteral("pitch"), 60}}),
        row({{QStringLiteral("index"), -1}, {QStringLiteral("pitch"), 60}}),
        row({{QStringLiteral("index"), 3}, {QStringLiteral("pitch"), 61}}), // another field, same note
        row({{QStringLiteral("index"), 0}, {QStringLiteral("pitch"), 61}, {QStringLiteral("lyric"), "さ"}}),
    };
    // With four notes the valid indices are 0 to 3, so 4 and -1 are both notFound. The tenth row
    // names index 3 again after the first row took it, and is refused even though it changes pitch
    // rather than lyric. The last row shows that several fields may be given, in either order.
    const QStringList expected{
        QStringLiteral("3"),
        shape.arg(1),
        shape.arg(2),
        shape.arg(3),
        shape.arg(4),
        QStringLiteral("badRequest: edits の 5 番目の index は整数で渡してください"),
        QStringLiteral("badRequest: edits の 6 番目の index は整数で渡してください"),
        QStringLiteral("notFound: 音符 4 はありません（このトラックの音符は 4 個）"),
        QStringLiteral("notFound: 音符 -1 はありません（このトラックの音符は 4 個）"),
        QStringLiteral("badRequest: 同じ index が2度あります：3"),
        QStringLiteral("0"),
    };
    EXPECT_EQ(readRows(rows, 4), expected);
}

TEST(McpCommandLayerObjectsTest, SelectionObjectReportsOnlyNotesOfTheTrackAndASetRange)
{
    const MusicDocument song = test::smallSong();
    const NoteList &notes = song.tracks[0].notes;
    // The ids are given as the third note, the first note, and one that belongs to no note of the
    // track. The indices come back ascending as 0 and 2, and the stranger is left out of the count
    // as well.
    McpSelection selection{{notes.at(2).id, notes.at(0).id, QUuid::createUuid()}, 480, 1920, false};
    EXPECT_EQ(McpCommandLayer::selectionObject(selection, notes, 0),
              McpJSON(McpJSON::Object{
                  {QStringLiteral("track"), 0},
                  {QStringLiteral("indices"), McpJSON::Array{0, 2}},
                  {QStringLiteral("count"), 2},
                  {QStringLiteral("range"),
                   McpJSON::Object{{QStringLiteral("fromTick"), 480}, {QStringLiteral("toTick"), 1920}}},
                  {QStringLiteral("loopEnabled"), false},
              }));
    // An empty range, a negative start and an end before the start all count as no range and are
    // written as null. Whether the loop is enabled is reported separately: true here without a
    // range, and false above beside a valid one.
    for (const auto &[start, end] : {std::pair<int64_t, int64_t>{0, 0}, {-1, 480}, {960, 480}}) {
        selection.loopStart = start;
        selection.loopEnd = end;
        selection.loopEnabled = true;
        const McpJSON object = McpCommandLayer::selectionObject(selection, notes, 0);
        EXPECT_TRUE(object.asObject()->at(QStringLiteral("range")).isNull()) << start << " " << end;
        EXPECT_EQ(object.asObject()->at(QStringLiteral("loopEnabled")), McpJSON(true));
    }
}

TEST(McpCommandLayerObjectsTest, NoteOrderSortsByTickThenPosition)
{
    // The two notes at tick 960 sit at positions 0 and 2, so position breaks the tie and the order
    // is 1, 3, 0, 2. Without a tie-break std::sort could leave equal ticks in either order.
    NoteList notes{NoteEvent(960, 10, 60), NoteEvent(0, 10, 60), NoteEvent(960, 10, 62), NoteEvent(480, 10, 60)};
    QList<qsizetype> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return McpCommandLayer::noteOrder(notes, a, b); });
    EXPECT_EQ(order, (QList<qsizetype>{1, 3, 0, 2}));
    // std::sort requires that an element never comes before itself; a comparison that broke this
    // would be undefined behaviour.
    EXPECT_FALSE(McpCommandLayer::noteOrder(notes, 0, 0));
}

TEST(McpCommandLayerObjectsTest, HistoryObjectAndKeyChecks)
{
    // The two flags follow from the lists: one undo label gives canUndo true, and the empty redo
    // list gives canRedo false.
    EXPECT_EQ(McpCommandLayer::historyObject({QStringLiteral("AI：歌詞を直す")}, {}),
              McpJSON(McpJSON::Object{{QStringLiteral("undo"), McpJSON::Array{"AI：歌詞を直す"}},
                                      {QStringLiteral("redo"), McpJSON::Array{}},
                                      {QStringLiteral("canUndo"), true},
                                      {QStringLiteral("canRedo"), false}}));
    const QStringList names{QStringLiteral("tick"), QStringLiteral("pitch")};
    // Only unknown names are refused. Missing ones pass, so an empty object is accepted, and the
    // match is case-sensitive: "Tick" is not "tick".
    EXPECT_TRUE(McpCommandLayer::keysAllowed(names, {}));
    EXPECT_TRUE(McpCommandLayer::keysAllowed(names, {{QStringLiteral("tick"), 1}}));
    EXPECT_FALSE(McpCommandLayer::keysAllowed(names, {{QStringLiteral("tick"), 1}, {QStringLiteral("Tick"), 1}}));
}

TEST(McpCommandLayerObjectsTest, MessageFormsWriteTheirNumbersPlainly)
{
    // The largest 64-bit integer has no exact double, so a bound that went through floating point
    // would print the wrong last digits.
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(McpMessages::integerRange(QStringLiteral("track"), 0, largest),
              QStringLiteral("track は 0〜9223372036854775807 の整数で渡してください"));
    // Real bounds keep one decimal even when whole, 0.0 rather than 0, unlike the integer form
    // above.
    EXPECT_EQ(McpMessages::numberRange(QStringLiteral("volume"), 0.0, 1.5),
              QStringLiteral("volume は 0.0〜1.5 の数で渡してください"));
    EXPECT_EQ(McpMessages::numberRange(QStringLiteral("pan"), -1.0, 1.0),
              QStringLiteral("pan は -1.0〜1.0 の数で渡してください"));
    EXPECT_EQ(McpMessages::numberRange(QStringLiteral("rateHz"), 0.5, 15.0),
              QStringLiteral("rateHz は 0.5〜15.0 の数で渡してください"));
    // A whole value gains ".0" and 0.1 stays 0.1, with neither an exponent nor trailing binary
    // noise.
    EXPECT_EQ(McpMessages::decimal(200.0), QStringLiteral("200.0"));
    EXPECT_EQ(McpMessages::decimal(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(McpMessages::truthValue(QStringLiteral("mute")), QStringLiteral("mute は true か false で渡してください"));
    // The caller supplies the verb and the counter selects the Japanese counting word after the
    // number: 音 for notes, 点 for points, か所 for boundaries. The limit is written without digit
    // grouping, as in 2000.
    EXPECT_EQ(McpMessages::perRequestMaximum(QStringLiteral("足せる"), 500, McpMessages::Counter::notes),
              QStringLiteral("1回で足せるのは 500 音までです"));
    EXPECT_EQ(McpMessages::perRequestMaximum(QStringLiteral("描ける"), 2000, McpMessages::Counter::points),
              QStringLiteral("1回で描けるのは 2000 点までです"));
    EXPECT_EQ(McpMessages::perRequestMaximum(QStringLiteral("動かせる"), 2000, McpMessages::Counter::boundaries),
              QStringLiteral("1回で動かせるのは 2000 か所までです"));
}

} // namespace
