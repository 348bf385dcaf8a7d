/*
 * Checks the small helpers with which VSQXParser turns raw values into numbers and labels, and
 * searches the element tree. They are called directly, without a project around them, so limits
 * and rounding can be tested to the digit. Numbers that cannot be used come back as no value,
 * while labels always have some text to show.
 */
#include "import/vsqx/vsqx_parser.h"

#include "base/app_language.h"

#include <QJsonValue>
#include <gtest/gtest.h>

namespace orvel {
namespace {

class VSQXValuesTest : public ::testing::Test {
  protected:
    // The word for a missing value depends on the language, and the tests expect the Japanese one.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
};

TEST_F(VSQXValuesTest, DisplayTextTrimsShortensAndNamesMissingValues)
{
    EXPECT_EQ(VSQXParser::displayText(QStringLiteral("  abc ")), QStringLiteral("abc"));
    EXPECT_EQ(VSQXParser::displayText(QStringLiteral("")), QStringLiteral("なし"));
    EXPECT_EQ(VSQXParser::displayText(QStringLiteral("   ")), QStringLiteral("なし"));
    EXPECT_EQ(VSQXParser::displayText(std::optional<QString>()), QStringLiteral("なし"));
    // Twelve characters are the most that fit. A text of thirteen keeps its first eleven and an
    // ellipsis, which makes twelve again.
    EXPECT_EQ(VSQXParser::displayText(QStringLiteral("123456789012")),
              QStringLiteral("123456789012"));
    EXPECT_EQ(VSQXParser::displayText(QStringLiteral("1234567890123")),
              QStringLiteral("12345678901…"));
    // A JSON null is a value that cannot be shown, hence "?", whereas an undefined one was not
    // there at all and is named as missing.
    EXPECT_EQ(VSQXParser::displayText(QJsonValue()), QStringLiteral("?"));
    EXPECT_EQ(VSQXParser::displayText(QJsonValue(QJsonValue::Undefined)), QStringLiteral("なし"));
    EXPECT_EQ(VSQXParser::displayText(QJsonValue(12000)), QStringLiteral("12000"));
    EXPECT_EQ(VSQXParser::displayText(QJsonValue(true)), QStringLiteral("?"));
}

TEST_F(VSQXValuesTest, TempoLabelsRoundToHundredthsAndNeverFail)
{
    // Decimals appear only if something is left after rounding to hundredths: 119.999 becomes 120,
    // and -0.001 becomes 0 without a minus sign.
    const struct {
        double bpm;
        const char *label;
    } cases[] = {
        {120, "♩=120"},     {120.5, "♩=120.50"}, {119.999, "♩=120"}, {0.004, "♩=0"},
        {-0.05, "♩=-0.05"}, {1500, "♩=1500"},    {-0.001, "♩=0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VSQXParser::tempoLabel(c.bpm), QString::fromUtf8(c.label)) << c.bpm;
    // Beyond what an integer holds, and infinite: some text, no undefined behaviour.
    EXPECT_TRUE(VSQXParser::tempoLabel(1e300).startsWith(QStringLiteral("♩=")));
    // Just below the smallest 64-bit integer, which is about -9.22e18.
    EXPECT_TRUE(VSQXParser::tempoLabel(-9.3e18).startsWith(QStringLiteral("♩=")));
    EXPECT_EQ(VSQXParser::tempoLabel(std::numeric_limits<double>::infinity()),
              QStringLiteral("♩=∞"));
}

TEST_F(VSQXValuesTest, NumbersAreReadWholeOrNotAtAll)
{
    auto rounded = [](const char *text) {
        return VSQXParser::roundedNumber(QString::fromUtf8(text));
    };
    // Halves go away from zero on both sides. A number past the limit gives no value and is not
    // moved to the limit.
    EXPECT_EQ(rounded("2.5"), 3);
    EXPECT_EQ(rounded("-2.5"), -3);
    EXPECT_EQ(rounded("268435455"), 268435455);
    EXPECT_EQ(rounded("268435456"), std::nullopt);
    EXPECT_EQ(rounded("1e999"), std::nullopt);
    EXPECT_EQ(rounded("12a"), std::nullopt);
    EXPECT_EQ(VSQXParser::roundedNumber(std::optional<QString>()), std::nullopt);

    // Has a limit of its own, 1,000,000,000, and refuses a fraction where roundedNumber would
    // round it.
    EXPECT_EQ(VSQXParser::wholeNumber(QStringLiteral("1000000000")), 1000000000);
    EXPECT_EQ(VSQXParser::wholeNumber(QStringLiteral("1000000001")), std::nullopt);
    EXPECT_EQ(VSQXParser::wholeNumber(QStringLiteral("7.5")), std::nullopt);

    // JSON may carry a number as text; it is read like XML text, with blanks around it ignored.
    EXPECT_EQ(VSQXParser::number(QJsonValue(QStringLiteral(" 62 "))), 62.0);
    EXPECT_EQ(VSQXParser::number(QJsonValue(QStringLiteral("six"))), std::nullopt);
    EXPECT_EQ(VSQXParser::roundedNumber(QJsonValue(60.5)), 61);
    EXPECT_EQ(VSQXParser::wholeNumber(QJsonValue(4.0)), 4);
    EXPECT_EQ(VSQXParser::text(QJsonValue(QStringLiteral("  "))), QStringLiteral("?"));
    EXPECT_EQ(VSQXParser::text(QJsonValue(3)), QStringLiteral("3"));
}

TEST_F(VSQXValuesTest, NoteLabelsFallBackToThePitchName)
{
    EXPECT_EQ(VSQXParser::noteLabel(QStringLiteral(" "), 60), QStringLiteral("C4"));
    // A pitch above 127 is held at 127 before it is named.
    EXPECT_EQ(VSQXParser::noteLabel(QStringLiteral(" "), 200), VSQXParser::pitchLabel(127));
    EXPECT_EQ(VSQXParser::noteLabel(QStringLiteral(" あ "), 60), QStringLiteral("あ"));
}

TEST_F(VSQXValuesTest, SearchesListSiblingsLastFirstAndChildTextTakesTheFirstChild)
{
    // One note is nested in another and one has a prefix. Siblings come last first, but a note
    // still comes before those inside it, so "B" precedes "inner".
    const QByteArray xml = "<part><note><y>A</y></note><note><y>B</y>"
                           "<note><y>inner</y></note></note><v:note xmlns:v='x'><y>C</y></v:note>"
                           "<t>1</t><posTick>2</posTick></part>";
    auto parsed = XmlElementTree::parse(xml);
    ASSERT_TRUE(std::holds_alternative<XmlElementTree>(parsed));
    const XmlElementTree &tree = std::get<XmlElementTree>(parsed);
    QStringList lyrics;
    for (const auto index :
         VSQXParser::descendants(tree, XmlElementTree::root, QStringLiteral("note")))
        lyrics.append(
            VSQXParser::childText(tree, index, {QStringLiteral("y")}).value_or(QString()));
    EXPECT_EQ(lyrics, (QStringList{QStringLiteral("C"), QStringLiteral("B"),
                                   QStringLiteral("inner"), QStringLiteral("A")}));
    // The order of the names does not decide: t stands before posTick in the element, so its text
    // is taken.
    EXPECT_EQ(VSQXParser::childText(tree, XmlElementTree::root,
                                    {QStringLiteral("posTick"), QStringLiteral("t")}),
              QStringLiteral("1"));
}

} // namespace
} // namespace orvel
