/*
 * Pins how text typed for a tempo or a numerator becomes a value, and how key signatures map to
 * table rows. Both field readers take the typed text, the text first shown and the current value:
 * untouched or unreadable text keeps the current value, and other numbers are clamped.
 */
#include "editor/rulers/ruler_dialog_input.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(RulerDialogInputTest, TempoTextIsReadWholeAndClamped)
{
    const QString shown = QStringLiteral("132.5");
    // The range is 20 to 400: "1e3" and "inf" give 400, "-10" gives 20, while "nan" and stray
    // spaces keep 132.5.
    const std::pair<const char *, double> cases[] = {
        {"132.5", 132.5}, {"500", 400.0},  {"5", 20.0},     {"90", 90.0},    {"90.25", 90.25}, {"1e3", 400.0},
        {"abc", 132.5},   {"", 132.5},     {" 90", 132.5},  {"90 ", 132.5},  {"9,5", 132.5},   {"nan", 132.5},
        {"inf", 400.0},   {"-10", 20.0},   {"+.5", 20.0},
    };
    for (const auto &[text, bpm] : cases)
        EXPECT_EQ(RulerDialogInput::tempoFromField(QString::fromUtf8(text), shown, 132.5), bpm) << text;
    // Untouched keeps even a tempo outside the dialog's range.
    EXPECT_EQ(RulerDialogInput::tempoFromField(QStringLiteral("500"), QStringLiteral("500"), 500.0), 500.0);
    EXPECT_EQ(RulerDialogInput::tempoFieldText(132.5), shown);
    EXPECT_EQ(RulerDialogInput::tempoFieldText(120.0), QStringLiteral("120"));
}

TEST(RulerDialogInputTest, NumeratorTextIsAWholeNumberHeldToThirtyTwo)
{
    // "40" equals the shown text and so stays above the limit, but "41" drops to 32; twenty digits
    // overflow int64_t and still give 32.
    const std::pair<const char *, int64_t> cases[] = {
        {"40", 40}, {"0", 1},   {"-3", 1},  {"41", 32},  {"+7", 7}, {"7.0", 40},
        {"", 40},   {"x", 40},  {"99999999999999999999", 32},
    };
    for (const auto &[text, numerator] : cases)
        EXPECT_EQ(RulerDialogInput::numeratorFromField(QString::fromUtf8(text), QStringLiteral("40"), 40),
                  numerator)
            << text;
    EXPECT_EQ(RulerDialogInput::denominators(), (QList<int64_t>{1, 2, 4, 8, 16, 32}));
}

TEST(RulerDialogInputTest, KeyTableRunsFromSevenFlatsToSevenSharps)
{
    const QList<RulerDialogInput::KeyEntry> &entries = RulerDialogInput::keyEntries();
    ASSERT_EQ(entries.size(), 15);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Row 0 holds -7, row 7 holds 0 and row 14 holds 7; the lookup inverts this.
        EXPECT_EQ(entries[i].fifths, i - 7);
        EXPECT_EQ(RulerDialogInput::keyEntryIndex(i - 7), i);
    }
    EXPECT_FALSE(RulerDialogInput::keyEntryIndex(8));
}

} // namespace
