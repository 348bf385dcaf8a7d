/*
 * Runs small tables of printf-like formats through formatText and compares the result with the
 * exact text expected. The first tables cover well-formed formats, converted arguments and broken
 * formats, and later tests cover size limits and regional settings. The last two tests look at the
 * placeholders themselves: formatPlaceholders lists them in a normal form, and formatTranslated
 * refuses a translation whose placeholders differ from those of its key.
 */
#include "base/text_format.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace orvel;

namespace {

// One table row. The texts are UTF-8 literals, decoded with QString::fromUtf8 before use, while
// args keeps the type of each value, so 12, 2.5 and "ab" arrive as different kinds.
struct FormatCase {
    const char *format;
    QList<FormatArg> args;
    const char *expected;
};

TEST(TextFormatTest, FillsEachPlaceholderFromItsTypedArgument)
{
    // Zero padding goes between sign and digits: -1.5 under %+08.2f fills eight places as
    // -0001.50. Exact ties go to the even digit, so 0.125 gives 0.12, 0.5 gives 0 and 1.5 gives 2.
    // The largest unsigned 64-bit value must print whole even under %d, where a cast to a signed
    // type would show -1.
    const FormatCase cases[] = {
        {"bar %@, beat %@", {12, 3}, "bar 12, beat 3"},
        {"Long phrase (%.1f s)", {2.5}, "Long phrase (2.5 s)"},
        {"%.1f", {2.25}, "2.2"}, // round-half-even of the binary value, as printf
        {"%d notes", {-7}, "-7 notes"},
        {"%ld / %lld / %lu", {40L, 1LL << 40, 5UL}, "40 / 1099511627776 / 5"},
        {"%+.3f", {0.5}, "+0.500"},
        {"%.2f|%.0f|%.0f", {0.125, 0.5, 1.5}, "0.12|0|2"},
        {"%+08.2f|%-7.1f|% .1f", {-1.5, 2.0, 3.0}, "-0001.50|2.0    | 3.0"},
        {"%e|%.2E|%G", {12345.678, 0.000123, 1e-10}, "1.234568e+04|1.23E-04|1E-10"},
        {"%f", {1.0 / 3}, "0.333333"},
        {"%04.1f", {3.14159}, "03.1"},
        {"%02d:%02d", {5, 7}, "05:07"},
        {"#%02X%02X%02X", {255, 10, 0}, "#FF0A00"},
        {"%x %o", {255, 8}, "ff 10"},
        {"%g", {0.0001}, "0.0001"},
        {"100%% done", {}, "100% done"},
        {"%@ and %@", {"テキスト", QString::fromUtf8("é")}, "テキスト and é"},
        {"%-5@|%5@", {"ab", "cd"}, "ab   |   cd"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%c", {0x3042}, "あ"},
        {"%d", {std::numeric_limits<unsigned long long>::max()}, "18446744073709551615"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
}

// A value of another kind than the placeholder asks for is converted, never
// reinterpreted.
TEST(TextFormatTest, ConvertsArgumentsOfAnotherKind)
{
    // Fractions are cut toward zero, NaN becomes 0 and 1e300 stops at the largest signed 64-bit
    // value. Text may have spaces around its number, but trailing letters make it 0, so 1.25x does
    // not count as 1.25. The bytes EF BF BD are U+FFFD, which replaces a code that is no
    // character, such as -1 or the lone surrogate 0xD800.
    const FormatCase cases[] = {
        {"%@", {2.5}, "2.5"},
        {"%@", {0.1}, "0.1"},
        {"%@", {-3}, "-3"},
        {"%d", {2.9}, "2"},
        {"%d", {-2.9}, "-2"},
        {"%d", {std::numeric_limits<double>::quiet_NaN()}, "0"},
        {"%d", {1e300}, "9223372036854775807"},
        {"%d", {" 42 "}, "42"},
        {"%d", {"abc"}, "0"},
        {"%.1f", {3}, "3.0"},
        {"%.1f", {"1.25x"}, "0.0"},
        {"%c", {-1}, "\xEF\xBF\xBD"},
        {"%c", {0xD800}, "\xEF\xBF\xBD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
}

// Broken formats come from outside text; they are shown, not obeyed.
TEST(TextFormatTest, KeepsWhatIsNotAPlaceholderOrHasNoArgument)
{
    // A placeholder left without an argument stays as written, and surplus arguments are dropped.
    // A width taken from the arguments (%*d) and a numbered argument (%1$@) are not supported, so
    // both stay in the text even though arguments are there.
    const FormatCase cases[] = {
        {"%@ and %d", {1}, "1 and %d"},
        {"%d", {1, 2, 3}, "1"},
        {"50% y", {1}, "50% y"},
        {"ends with %", {}, "ends with %"},
        {"%n%s%p", {}, "%n%s%p"},
        {"%*d", {3, 4}, "%*d"},
        {"%1$@", {"x"}, "%1$@"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
}

TEST(TextFormatTest, CapsHugeFieldWidths)
{
    // Both the width and the precision ask for nearly a billion characters. The bound covers the
    // two fields together, and the final 0 shows that the capped fraction of 1.0 is still written
    // out.
    const QString out = formatText(QStringLiteral("%999999999d|%.999999999f"), {1, 1.0});
    EXPECT_LT(out.size(), 2000);
    EXPECT_TRUE(out.endsWith(u'0'));
}

TEST(TextFormatTest, NumbersIgnoreTheUsersRegion)
{
    // Both locales belong to the whole process, so they are put back at the end or later tests
    // would run with German settings. The C locale name is copied into a string because a later
    // setlocale call may overwrite the returned buffer.
    const QLocale savedDefault;
    const std::string savedNumeric = std::setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be absent; the Qt default still differs

    EXPECT_EQ(formatText(QStringLiteral("%.1f|%@|%g"), {2.5, 1234.5, 0.5}),
              QStringLiteral("2.5|1234.5|0.5"));

    std::setlocale(LC_NUMERIC, savedNumeric.c_str());
    QLocale::setDefault(savedDefault);
}

TEST(TextFormatTest, ListsPlaceholdersInTheirNormalForm)
{
    // Length modifiers vanish and i and D become d, so %lld and %i both list as %d, while flags,
    // width and precision stay. An escaped or stray percent sign lists nothing.
    const struct {
        const char *format;
        QStringList expected;
    } cases[] = {
        {"%@小節目%@拍", {"%@", "%@"}},
        {"%ld件 (%lld) %i %D", {"%d", "%d", "%d", "%d"}},
        {"%+.3f / %04.1f / %.1f", {"%+.3f", "%04.1f", "%.1f"}},
        {"100%% %y 50% ", {}},
        {"%S %U %O", {"%@", "%u", "%o"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatPlaceholders(QString::fromUtf8(c.format)), c.expected) << c.format;
}

TEST(TextFormatTest, TranslationWithOtherPlaceholdersFallsBackToTheKey)
{
    const QString key = QStringLiteral("長いフレーズ（%.1f秒）");
    EXPECT_EQ(formatTranslated(key, QStringLiteral("Long phrase (%.1f s)"), {2.5}),
              QStringLiteral("Long phrase (2.5 s)"));
    // The four faults are another kind, one placeholder too many, none at all, and another
    // precision. The last shows that %.2f does not pass for %.1f. In each case the key is filled
    // with the same argument instead.
    const char *faulty[] = {"Long phrase (%@ s)", "Long phrase (%.1f s, %d)", "Long phrase",
                            "Long phrase (%.2f s)"};
    for (const char *translation : faulty)
        EXPECT_EQ(formatTranslated(key, QString::fromUtf8(translation), {2.5}),
                  QStringLiteral("長いフレーズ（2.5秒）"))
            << translation;
}

} // namespace
