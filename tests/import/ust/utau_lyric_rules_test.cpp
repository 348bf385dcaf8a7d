/*
 * Checks the rules that read note lyrics: which are rests, which link a vowel to the next note's
 * consonant or vowel, which mark breaths, and what is left once a prefix or mark is taken off.
 * Tables pair each lyric with its expected answer. Link cases also carry the note lengths and the
 * next lyric, since the same lyric can be a link in one place and a sung note in another.
 */
#include "import/ust/utau_lyric_rules.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// No answer at all, which the comparisons below keep apart from an empty string.
const std::optional<QString> kNone;

std::optional<QString> text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The last part after blanks decides, so "a R" and "- rest" are rests. A lowercase r after a vowel
// is the exception: "a r" leads into an r sound, while "r" and "- r" still rest.
TEST(UtauLyricRulesTest, RestsAreRAndRestButNotALinkToR)
{
    struct Case {
        const char *lyric;
        bool rest;
    } cases[] = {
        {"R", true},   {"r", true},      {"Rest", true}, {"REST", true}, {" R ", true},
        {"a R", true}, {"- rest", true}, {"- r", true},  {"a r", false}, {"", false},
        {"ら", false}, {"a", false},     {"a  R", true}, {"R\t", true},  {"- Ra", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isUTAURest(QString::fromUtf8(c.lyric)), c.rest) << c.lyric;
}

// A link is exactly two parts, a vowel or n and then a bare consonant, split by a space or tab.
// Case is folded, so "N S" gives "s". "a kya" fails because its second part holds a vowel, and "a
// R" because it is a rest.
TEST(UtauLyricRulesTest, ConsonantOfALink)
{
    struct Case {
        const char *lyric;
        std::optional<QString> consonant;
    } cases[] = {
        {"a k", text("k")},  {"o ts", text("ts")}, {"N S", text("s")}, {"i ky", text("ky")},
        {"n\tt", text("t")}, {"a kya", kNone},     {"e Ka", kNone},    {"x k", kNone},
        {"a ka", kNone},     {"a R", kNone},       {"- k", kNone},     {"a 1", kNone},
        {"a k s", kNone},    {"k", kNone},         {"a か", kNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utauVCConsonant(QString::fromUtf8(c.lyric)), c.consonant) << c.lyric;
}

// One kana can be spelled several ways, so ふ gives both f and h. The lists are compared in order,
// and a vowel or an unknown character gives an empty list.
TEST(UtauLyricRulesTest, OnsetsOfKanaAndRomaji)
{
    struct Case {
        const char *lyric;
        QStringList onsets;
    } cases[] = {
        {"か", {"k"}},
        {"ふ", {"f", "h"}},
        {"ぢゅ", {"j", "jy", "d", "dy"}},
        {"しゃ", {"sh", "shy", "s", "sy"}},
        {"ヴ", {"v"}},
        {"ツ", {"ts", "t"}},
        {"ん", {"n"}},
        {"漢", {}},
        {"あ", {}},
        {"N", {"n"}},
        {"ka", {"k"}},
        {"kya", {"ky"}},
        {"a", {}},
        {"  ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(onsetConsonants(QString::fromUtf8(c.lyric)), c.onsets) << c.lyric;
}

// A consonant matching the next onset links at any length, as 1000 after 100 shows. Otherwise
// length decides: 240 after 480 is linkedShort, but 241 after 960 or 240 after 479 is not a link.
TEST(UtauLyricRulesTest, ConsonantLinksByNextOnsetAndShortness)
{
    using C = VCNoteClass;
    struct Case {
        const char *lyric;
        int64_t length;
        int64_t previous;
        std::optional<QString> next;
        C expected;
    } cases[] = {
        {"a n", 240, 480, text("な"), C::linked},
        {"a n", 120, 480, text("か"), C::notALink}, // an n that leads nowhere is kept
        {"a k", 120, 480, text("か"), C::linked},
        {"a k", 1000, 100, text("- か"), C::linked}, // a matching onset ignores lengths
        {"a t", 120, 480, text("つ"), C::linked},
        {"a s", 120, 480, text("しゃ"), C::linked},
        {"a k", 241, 960, text("さ"), C::notALink},
        {"a k", 240, 479, text("さ"), C::notALink},
        {"a k", 240, 480, text("さ"), C::linkedShort},
        {"a k", 120, 480, kNone, C::linkedShort},
        {"a k", 120, 480, text("n a"), C::notALink},
        {"a k", 120, 480, text("a か"), C::linkedShort}, // two parts: no onset to match
        {"a か", 120, 480, text("か"), C::notALink},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classifyVCNote(QString::fromUtf8(c.lyric), c.length, c.previous, c.next),
                  c.expected)
            << c.lyric << " before " << c.next.value_or(QStringLiteral("-")).toStdString();
}

// Here the next lyric must be the vowel itself and the lengths must fit as well: 120 after 240
// passes, while 121 after 240 and 120 after 239 fail. The result is kana even when the next lyric
// is romaji, so "i" gives い.
TEST(UtauLyricRulesTest, VowelLinksNeedAShortLinkBeforeThatVowel)
{
    struct Case {
        const char *lyric;
        int64_t length;
        int64_t previous;
        std::optional<QString> next;
        std::optional<QString> kana;
    } cases[] = {
        {"a i", 120, 240, text("い"), text("い")}, {"a i", 120, 240, text("- い"), text("い")},
        {"a i", 120, 240, text("i"), text("い")},  {"o u", 240, 480, text("う"), text("う")},
        {"a i", 120, 240, text("き"), kNone}, // its first mora is "k i"
        {"a i", 121, 240, text("い"), kNone},      {"a i", 120, 239, text("い"), kNone},
        {"a i", 120, 240, kNone, kNone},           {"a i", 120, 240, text("a い"), kNone},
        {"a n", 120, 240, text("ん"), kNone}, // n is a link vowel, not a vowel
        {"x i", 120, 240, text("い"), kNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cvvcVowelLinkKana(QString::fromUtf8(c.lyric), c.length, c.previous, c.next),
                  c.kana)
            << c.lyric << " before " << c.next.value_or(QStringLiteral("-")).toStdString();
}

// The body drops a link prefix and outer blanks, and a suffix is then stripped only if kana
// remains before it. "a かC#4" becomes "かC#4" and then "か", but "C4" has no kana to keep and yields
// nothing.
TEST(UtauLyricRulesTest, BodiesAndMarkSuffixes)
{
    struct Case {
        const char *lyric;
        const char *body;
        std::optional<QString> stripped;
    } cases[] = {
        {"a か", "か", kNone},
        {"- さ", "さ", kNone},
        {"か", "か", kNone},
        {" かA4 ", "かA4", text("か")},
        {"さ↑", "さ↑", text("さ")},
        {"か強", "か強", text("か")},
        {"きゃ%", "きゃ%", text("きゃ")},
        {"か漢", "か漢", kNone},
        {"ー↑", "ー↑", kNone},
        {"あ'", "あ'", kNone},
        {"a かC#4", "かC#4", text("か")},
        {"C4", "C4", kNone},
    };
    for (const Case &c : cases) {
        const QString lyric = QString::fromUtf8(c.lyric);
        EXPECT_EQ(utauLyricBody(lyric), QString::fromUtf8(c.body)) << c.lyric;
        EXPECT_EQ(utauSuffixStripped(utauLyricBody(lyric)), c.stripped) << c.lyric;
    }
}

// The notes are listed out of order on purpose: places come back by tick, and the two at 480 keep
// their list order. Texts are trimmed but keep their case.
TEST(UtauLyricRulesTest, BreathPlacesInTickOrder)
{
    const QList<NoteEvent> notes = {
        NoteEvent(960, 240, 60, 100, QStringLiteral(" br ")),
        NoteEvent(0, 480, 60, 100, QStringLiteral("あ")),
        NoteEvent(480, 240, 60, 100, QStringLiteral("息")),
        NoteEvent(480, 240, 60, 100, QStringLiteral("Breath")),
        NoteEvent(1440, 240, 60, 100, QStringLiteral("+")),
    };
    const QList<ImportFindings::TickText> places = utauBreathPlaces(notes, ImportedNoteSource::ust);
    // Stops the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(places.size(), 3);
    EXPECT_EQ(places[0].tick, 480);
    EXPECT_EQ(places[0].text, QStringLiteral("息"));
    EXPECT_EQ(places[1].text, QStringLiteral("Breath"));
    EXPECT_EQ(places[2].tick, 960);
    EXPECT_EQ(places[2].text, QStringLiteral("br"));
}

} // namespace
} // namespace orvel
