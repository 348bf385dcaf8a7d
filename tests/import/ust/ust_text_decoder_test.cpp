#include "import/ust/ust_text_decoder.h"

#include "import/import_text.h"
#include "ust_fixture.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::kBig5Hiragana;
using test::kEucKrHiragana;
using test::kGbkHiragana;

QByteArray kanaBytes(const QString &hiragana, uint16_t firstCode)
{
    return test::doubleByteKana(hiragana, firstCode);
}

// A UST whose lyrics are the given kana in a double-byte encoding. "ん" ends
// each lyric: its second byte leads a double-byte character in the Japanese
// encodings, and the line feed after it cannot follow, so the whole file is
// not Japanese and the encoding must be guessed.
QByteArray ustWithKana(uint16_t firstCode, const QByteArray &extraLine = {})
{
    QByteArray bytes = "[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=120\n";
    bytes += extraLine;
    const QStringList lyrics = {QStringLiteral("かん"), QStringLiteral("さん"),
                                QStringLiteral("ん")};
    for (qsizetype i = 0; i < lyrics.size(); ++i) {
        bytes += "[#000" + QByteArray::number(i) + "]\nLength=480\nLyric=";
        bytes += kanaBytes(lyrics[i], firstCode);
        bytes += "\nNoteNum=60\n";
    }
    return bytes;
}

// A UST whose lyric lines hold the given bytes as they are.
QByteArray ustText(std::initializer_list<const char *> lyrics)
{
    QByteArray bytes = "[#SETTING]\nTempo=120\n";
    int index = 0;
    for (const char *lyric : lyrics)
        bytes += "[#" + QByteArray::number(index++) + "]\nLength=480\nLyric=" + lyric + "\n";
    return bytes;
}

TEST(USTTextDecoderTest, UnicodeAndJapaneseFilesAreTakenWhole)
{
    const QByteArray utf8 = QStringLiteral("[#0000]\nLyric=あ\n").toUtf8();
    const auto fromUtf8 = decodeUSTText(utf8);
    ASSERT_TRUE(fromUtf8);
    EXPECT_EQ(fromUtf8->text, QString::fromUtf8(utf8));
    EXPECT_FALSE(fromUtf8->encodingName);

    // No section needed on this road: the importer finds no notes instead.
    const auto plain = decodeUSTText("no sections at all\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, QStringLiteral("no sections at all\n"));

    const auto empty = decodeUSTText(QByteArray());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_FALSE(empty->encodingName);

    const auto shiftJis = decodeUSTText("[#0000]\nLyric=\x82\xA0\x82\xF1\n");
    ASSERT_TRUE(shiftJis);
    EXPECT_EQ(shiftJis->text, QStringLiteral("[#0000]\nLyric=あん\n"));
    EXPECT_FALSE(shiftJis->encodingName);
}

TEST(USTTextDecoderTest, AByteOrderMarkIsNotPartOfTheText)
{
    const auto marked = decodeUSTText("\xEF\xBB\xBF[#SETTING]\nTempo=90\n");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->text, QStringLiteral("[#SETTING]\nTempo=90\n"));

    // Also before Shift_JIS text, which the mark's bytes would otherwise
    // spoil as two Japanese characters glued to the first header.
    const auto shiftJis = decodeUSTText("\xEF\xBB\xBF[#SETTING]\nTempo=90\n[#0]\nLyric=\x82\xA0\n");
    ASSERT_TRUE(shiftJis);
    EXPECT_EQ(shiftJis->text, QStringLiteral("[#SETTING]\nTempo=90\n[#0]\nLyric=あ\n"));

    // And when the rest of the file is not UTF-8 and is guessed line by line.
    const auto guessed = decodeUSTText("\xEF\xBB\xBF" + ustWithKana(kGbkHiragana));
    ASSERT_TRUE(guessed);
    EXPECT_TRUE(guessed->text.startsWith(QStringLiteral("[#VERSION]")));
}

TEST(USTTextDecoderTest, ChineseAndKoreanEncodingsAreGuessedByTheirKana)
{
    struct Case {
        const char *name;
        uint16_t firstCode;
    } cases[] = {{"GBK", kGbkHiragana}, {"Big5", kBig5Hiragana}, {"EUC-KR", kEucKrHiragana}};
    for (const Case &c : cases) {
        const QByteArray bytes = ustWithKana(c.firstCode);
        ASSERT_FALSE(decodeJapaneseText(bytes)) << c.name;
        const auto decoded = decodeUSTText(bytes);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->encodingName, QString::fromLatin1(c.name));
        EXPECT_TRUE(decoded->text.contains(QStringLiteral("Lyric=かん\nNoteNum=60\n"))) << c.name;
        EXPECT_TRUE(decoded->text.contains(QStringLiteral("Lyric=さん\n"))) << c.name;
        EXPECT_FALSE(decoded->text.contains(QChar::ReplacementCharacter)) << c.name;
    }
}

TEST(USTTextDecoderTest, KanaOutweighLinesOtherEncodingsReadBetter)
{
    // A GB 18030 four-byte sequence: a line Big5 rejects and GB 18030 reads.
    // Only Big5 shows the lyrics as kana, so it wins all the same, and the
    // line it cannot read keeps its ASCII with one U+FFFD per odd byte.
    const QByteArray bytes = ustWithKana(kBig5Hiragana, "Comment=\x81\x30\x81\x30x\n");
    const auto decoded = decodeUSTText(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->encodingName, QStringLiteral("Big5"));
    EXPECT_TRUE(decoded->text.contains(QStringLiteral("Lyric=かん\n")));
    EXPECT_TRUE(decoded->text.contains(QStringLiteral("Comment=\uFFFD0\uFFFD0x\n")));
}

// A rejected line keeps its characters of three and four bytes: the bytes
// before their last one are a cut-short character, not garbage; a U+FEFF
// among them is one too.
TEST(USTTextDecoderTest, RejectedLinesKeepTheirLongCharacters)
{
    struct Case {
        const char *label;
        QByteArray bytes;
        std::optional<QString> name;
        QStringList lines;
    } cases[] = {
        {"UTF-8 with stray bytes",
         ustText({"\xE3\x81\x8B\xFE\xE3\x81\xAA", "\xE3\x81\x95", "\xF0\x9F\x8E\xB5\xFE",
                  "\xEF\xBB\xBF\xE3\x81\x8B\xFE\xEF\xBB\xBF"}),
         std::nullopt,
         {QStringLiteral("Lyric=か\uFFFDな\n"), QStringLiteral("Lyric=\U0001F3B5\uFFFD"),
          QStringLiteral("Lyric=\uFEFFか\uFFFD\uFEFF")}},
        {"GB 18030 four-byte character",
         ustWithKana(kGbkHiragana, "Comment=\x81\x30\x81\x30\xFF!\n"),
         QStringLiteral("GBK"),
         {QStringLiteral("Comment=\u0080\uFFFD!\n")}},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(decodeJapaneseText(c.bytes)) << c.label;
        const auto decoded = decodeUSTText(c.bytes);
        ASSERT_TRUE(decoded) << c.label;
        EXPECT_EQ(decoded->encodingName, c.name) << c.label;
        for (const QString &line : c.lines)
            EXPECT_TRUE(decoded->text.contains(line))
                << c.label << ": " << decoded->text.toStdString();
    }
}

TEST(USTTextDecoderTest, WithoutAnyKanaTheFirstCandidateWinsAndOddBytesBecomeReplacements)
{
    // 0xFE before a digit reads in none of the five encodings: every
    // candidate rejects the same line, so UTF-8 stays and names nothing.
    const auto decoded = decodeUSTText("[#0000]\r\nLyric=a\xFE"
                                       "1\r\nNoteNum=60\r\n");
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->encodingName);
    EXPECT_EQ(decoded->text, QStringLiteral("[#0000]\r\nLyric=a\uFFFD1\r\nNoteNum=60\r"));
}

TEST(USTTextDecoderTest, TextWithoutSectionsIsNoUST)
{
    EXPECT_FALSE(decodeUSTText("\xFF\xFE\x00\x01 binary \x80\xFF"));
    EXPECT_FALSE(decodeUSTText(kanaBytes(QStringLiteral("かんさん"), kGbkHiragana) + "\n[\n#"));
}

} // namespace
} // namespace orvel
