/*
 * Checks the table that turns Japanese key texts into English, Chinese and Korean. Tab-separated
 * bytes pass through parseRows to become rows, build joins rows into a table, and text answers for
 * a key and a language. The first tests feed in small data of their own. The later ones read
 * compiledRows and the shared table, so editing a translation can make them fail.
 */
#include "base/translation_table.h"

#include "base/text_format.h"

#include <gtest/gtest.h>

using namespace orvel;
using Lang = AppLanguage::Lang;

namespace {

// Turns the null pointer for an absent text into a visible marker, so that a missing entry can be
// compared like any other text and shows up in the failure message.
QString lookup(const TranslationTable &table, const char *key, Lang lang)
{
    const QString *text = table.text(QString::fromUtf8(key), lang);
    return text ? *text : QStringLiteral("<none>");
}

TEST(TranslationTableTest, ReadsRowsWithEscapesCommentsAndLineEndings)
{
    const QByteArray data = "# comment line\n"
                            "\n"
                            "鍵\tKey\t键\t키\r\n"
                            "二行\tline one\\nline two\t一\\t二\t\\\\역\n"
                            "\\#番号\t#number\t#号\t#번호"; // no final line break
    QStringList errors;
    const QList<TranslationTable::Row> rows = TranslationTable::parseRows(data, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The row count is asserted because the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].ja, QStringLiteral("鍵"));
    EXPECT_EQ(rows[0].ko, QStringLiteral("키"));
    EXPECT_EQ(rows[1].en, QStringLiteral("line one\nline two"));
    EXPECT_EQ(rows[1].zh, QStringLiteral("一\t二"));
    EXPECT_EQ(rows[1].ko, QStringLiteral("\\역"));
    EXPECT_EQ(rows[2].ja, QStringLiteral("#番号"));
}

TEST(TranslationTableTest, LeavesOutBrokenLinesAndNamesThem)
{
    // After one good line come five faults: too few columns, too many, an empty column, an unknown
    // escape, and a backslash with nothing after it in its column.
    const QByteArray data = "良い\tgood\t好\t좋다\n"
                            "三列\tthree\tcolumns\n"
                            "五列\ta\tb\tc\td\n"
                            "空\t\t空\t빈\n"
                            "逃げ\tbad \\x escape\tx\ty\n"
                            "末尾\tends in\\\tx\ty\n";
    QStringList errors;
    const QList<TranslationTable::Row> rows = TranslationTable::parseRows(data, &errors);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].ja, QStringLiteral("良い"));
    ASSERT_EQ(errors.size(), 5);
    for (int i = 0; i < errors.size(); ++i)
        EXPECT_TRUE(errors[i].contains(QStringLiteral("line %1:").arg(i + 2)))
            << errors[i].toStdString();
}

TEST(TranslationTableTest, ARepeatedKeyTakesAllTextsFromItsLastRow)
{
    // Five rows hold three different keys. 重複 must take all three languages from its last row, not
    // a mixture, and the identical rows for 同一 do no harm.
    const QList<TranslationTable::Row> rows = {
        {"重複", "first", "第一", "첫째"},
        {"同一", "same", "同", "같음"},
        {"同一", "same", "同", "같음"},
        {"他", "other", "其他", "기타"},
        {"重複", "last", "最后", "마지막"},
    };
    const TranslationTable table = TranslationTable::build(rows);
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(lookup(table, "重複", Lang::En), "last");
    EXPECT_EQ(lookup(table, "重複", Lang::Zh), "最后");
    EXPECT_EQ(lookup(table, "重複", Lang::Ko), "마지막");
    EXPECT_EQ(lookup(table, "同一", Lang::Ko), "같음");
    EXPECT_EQ(lookup(table, "ない", Lang::En), "<none>");
    // The key is itself the Japanese text, so the table has no entry to give for Ja, nor for
    // System, which names no particular language.
    EXPECT_EQ(lookup(table, "他", Lang::Ja), "<none>");
    EXPECT_EQ(lookup(table, "他", Lang::System), "<none>");
}

TEST(TranslationTableTest, TheCompiledRowsAllReadCleanly)
{
    QStringList errors;
    const QList<TranslationTable::Row> rows = TranslationTable::compiledRows(&errors);
    // A row that cannot be read is left out of the parsed list, so its translation would be
    // missing. The joined messages tell which lines to mend.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(rows.isEmpty());
}

// A translation with other placeholders than its key would show the key's
// Japanese format instead, so every row must carry the key's own.
TEST(TranslationTableTest, EveryTranslationCarriesTheKeysPlaceholdersInOrder)
{
    for (const TranslationTable::Row &row : TranslationTable::compiledRows()) {
        // The lists hold normal forms, so %ld in a key agrees with %d in a translation, while the
        // same placeholders in another order do not.
        const QStringList expected = formatPlaceholders(row.ja);
        for (const QString &text : {row.en, row.zh, row.ko})
            EXPECT_EQ(formatPlaceholders(text), expected)
                << row.ja.toStdString() << " -> " << text.toStdString();
    }
}

TEST(TranslationTableTest, TheCompiledTableShowsTheLaterOfTwoRows)
{
    const TranslationTable &table = TranslationTable::shared();
    // These are whole texts, so rewording one of these translations, or adding a later row for the
    // same key, means changing this test too.
    EXPECT_EQ(lookup(table, "異常なテンポ (%.1f BPM)", Lang::En), "Invalid tempo (%.1f BPM)");
    EXPECT_EQ(lookup(table, "異常なテンポ (%.1f BPM)", Lang::Zh), "异常的速度 (%.1f BPM)");
    EXPECT_EQ(lookup(table, "長いフレーズ（%.1f秒）", Lang::Zh), "过长的乐句（%.1f 秒）");
    EXPECT_EQ(lookup(table, "NEUTRINO 本体の利用", Lang::Ko), "NEUTRINO 본체 이용");
    EXPECT_EQ(lookup(table, "OK", Lang::Ko), "확인");
}

TEST(TranslationTableTest, BarAndBeatKeepTheirOrderInEveryLanguage)
{
    // Arguments fill placeholders from left to right, and numbered ones are not supported. A
    // translation that put the beat first would therefore show 12 as the beat and 3 as the bar.
    const TranslationTable &table = TranslationTable::shared();
    const struct {
        Lang lang;
        const char *expected;
    } cases[] = {{Lang::En, "bar 12, beat 3"}, {Lang::Zh, "第 12 小节第 3 拍"},
                 {Lang::Ko, "12마디 3박"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatText(lookup(table, "%@小節目%@拍", c.lang), {12, 3}),
                  QString::fromUtf8(c.expected));
}

// The clean-up is one command with one name: every text that names it, the
// button's and the guide's and the issues' alike, names it the same way in
// each language.
TEST(TranslationTableTest, EveryTextNamingTheCleanUpNamesItOneWay)
{
    const QString command = QStringLiteral("歌詞と音符を自動で直す");
    const struct {
        Lang lang;
        QString name;
    } names[] = {{Lang::En, QStringLiteral("Fix Lyrics and Notes Automatically")},
                 {Lang::Zh, QStringLiteral("自动修正歌词和音符")},
                 {Lang::Ko, QStringLiteral("가사와 음표 자동 수정")}};
    // Counts the rows checked. Were the command renamed in the keys, no row would match and the
    // loop would pass without testing anything, which the lower bound at the end prevents.
    int naming = 0;
    for (const TranslationTable::Row &row : TranslationTable::compiledRows()) {
        if (!row.ja.contains(command))
            continue;
        ++naming;
        for (const auto &n : names) {
            // Whatever is neither En nor Zh reads the Korean column, so a further language in
            // names needs a branch of its own here.
            const QString text = n.lang == Lang::En ? row.en : n.lang == Lang::Zh ? row.zh : row.ko;
            EXPECT_TRUE(text.contains(n.name)) << row.ja.toStdString() << "\n" << text.toStdString();
        }
    }
    EXPECT_GT(naming, 20);
}

// Each area keeps its rows in a file of its own; they are part of the table.
TEST(TranslationTableTest, RowsOfTheAreaFilesAreInTheTable)
{
    const TranslationTable &table = TranslationTable::shared();
    // The text is looked up unfilled, so %d is still in it.
    EXPECT_EQ(lookup(table, "この .zip には楽譜のファイルが %d 本入っています。展開して、開きたいファイルを1本選んでください。", Lang::En),
              "This .zip holds %d score files. Unpack it and choose the one file you want to open.");
}

} // namespace
