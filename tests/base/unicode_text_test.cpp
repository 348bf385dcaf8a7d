#include "base/unicode_text.h"

#include "support/lyric_test_support.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using orvel::UnicodeText;
using orvel::test::u;

TEST(UnicodeTextTest, CharactersAreGraphemeClusters)
{
    struct Case {
        const char *text;
        QStringList characters;
    };
    const Case cases[] = {
        {"", {}},
        {"かな", {u("か"), u("な")}},
        {"か\u3099き", {u("か\u3099"), u("き")}},
        {"ｶﾞｷ", {u("ｶﾞ"), u("ｷ")}},
        {"a\r\nb", {u("a"), u("\r\n"), u("b")}},
        {"👨\u200D👩x", {u("👨\u200D👩"), u("x")}},
        {"🇯🇵🇯", {u("🇯🇵"), u("🇯")}},
        {"한국", {u("한"), u("국")}},
        {"\u1100\u1161", {u("\u1100\u1161")}},   // conjoining jamo form one syllable
        {"#\uFE0F\u20E3", {u("#\uFE0F\u20E3")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnicodeText::characters(u(c.text)), c.characters) << c.text;
}

TEST(UnicodeTextTest, ScalarsKeepLoneSurrogatesVisible)
{
    QString text = u("a😀");
    text.append(QChar(0xDC00));
    EXPECT_EQ(UnicodeText::scalars(text), std::u32string({U'a', U'😀', char32_t{0xDC00}}));
    EXPECT_EQ(UnicodeText::fromScalars(UnicodeText::scalars(u("か😀"))), u("か😀"));
    EXPECT_EQ(UnicodeText::soleScalar(u("😀")), U'😀');
    EXPECT_EQ(UnicodeText::soleScalar(u("かな")), char32_t{0});
}

TEST(UnicodeTextTest, WhitespaceAndNewlineSet)
{
    for (const char32_t c : {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u,
                             0x2000u, 0x200Au, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu, 0x3000u})
        EXPECT_TRUE(UnicodeText::isWhitespaceOrNewline(c)) << std::hex << static_cast<uint32_t>(c);
    for (const char32_t c : {0x00u, 0x1Fu, 0x200Bu, 0xFEFFu, 0x180Eu, 0x200Du, 0x41u})
        EXPECT_FALSE(UnicodeText::isWhitespaceOrNewline(c)) << std::hex << static_cast<uint32_t>(c);
}

// What XML 1.0 carries is what a song file reads back: U+FFFE, U+FFFF, the
// C0 controls other than tab and line breaks and lone surrogates go; the
// other noncharacters and U+10FFFF stay. A text with nothing to drop is
// handed back as it is, not copied.
TEST(UnicodeTextTest, WithoutNonXMLScalarsKeepsWhatXMLCarries)
{
    const QString top = QString(QChar(0xDBFF)) + QChar(0xDFFF); // U+10FFFF
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {u("a\uFFFEb\uFFFF"), u("ab")},
        {u("\u0001\t\n\r"), u("\t\n\r")},
        {u("x") + QChar(0xD800) + u("y") + QChar(0xDC00), u("xy")},
        {u("\uFDD0\uFDEF") + top, u("\uFDD0\uFDEF") + top},
        {u("\uFFFD\uE000\uD7FF"), u("\uFFFD\uE000\uD7FF")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnicodeText::withoutNonXMLScalars(c.text), c.kept) << c.text.toStdString();
    const QString clean = u("かな");
    EXPECT_TRUE(UnicodeText::withoutNonXMLScalars(clean).isSharedWith(clean));
}
