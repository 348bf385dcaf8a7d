#include "base/text_hash.h"

#include "support/lyric_test_support.h"

#include <QSet>

#include <gtest/gtest.h>

using orvel::TextHash;
using orvel::test::u;

TEST(TextHashTest, EqualTextsHashEquallyWhateverHoldsThem)
{
    const TextHash hash;
    // Lengths around the four-unit steps, and a text read out of a longer one.
    for (const char *text : {"", "か", "さくら", "がっこう", "しゅーくりーむ", "ヴァイオリンの音"}) {
        const QString owned = u(text);
        const QString longer = QStringLiteral("x") + owned + QStringLiteral("y");
        EXPECT_EQ(hash(owned), hash(QStringView(owned))) << text;
        EXPECT_EQ(hash(owned), hash(QStringView(longer).sliced(1, owned.size()))) << text;
        EXPECT_EQ(hash(owned), hash(QString(owned.constData(), owned.size()))) << text;
    }
    EXPECT_EQ(hash(QString()), hash(QStringLiteral("")));
}

TEST(TextHashTest, TextsThatDifferHashApart)
{
    const TextHash hash;
    // A text and its prefixes or extensions by an empty-looking unit, and a
    // text told apart only by its number.
    QString withNul = u("か");
    withNul.append(QChar(0));
    EXPECT_NE(hash(u("か")), hash(withNul));
    EXPECT_NE(hash(u("さくら")), hash(u("さくらさくら")));
    EXPECT_NE(hash(std::pair(0, u("か"))), hash(std::pair(1, u("か"))));
    // Every one- and two-character kana text: no two of the 35,000-odd share
    // a 64-bit hash, and the low bits a table indexes by stay spread.
    QSet<size_t> full;
    QSet<size_t> low;
    int count = 0;
    for (char16_t a = 0x3041; a <= 0x30FA; ++a) {
        for (char16_t b = 0x3040; b <= 0x30FA; ++b) {
            const QChar pair[2] = {QChar(a), QChar(b)};
            const QString text = b == 0x3040 ? QString(QChar(a)) : QString(pair, 2);
            full.insert(hash(text));
            low.insert(hash(text) & 0xFFFF);
            ++count;
        }
    }
    EXPECT_EQ(full.size(), count);
    EXPECT_GT(low.size(), count / 2);
}
