/*
 * Checks the file dialog filters of UserPrompts by taking the wildcard patterns out of each filter
 * string and comparing them, in order, with the expected types, so the wording before the brackets
 * is free to change.
 */
#include "editor/user_prompts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Reads the bracketed group at the very end of the filter: "Name (*.mid *.midi)" gives "*.mid" and
// "*.midi", and earlier brackets are passed over. A filter without such a group gives an empty
// list, which fails the comparison.
QStringList patternsOf(const QString &filter)
{
    static const QRegularExpression inParens(QStringLiteral("\\(([^)]*)\\)$"));
    const QRegularExpressionMatch match = inParens.match(filter);
    return match.hasMatch() ? match.captured(1).split(QLatin1Char(' ')) : QStringList();
}

// The open panels offer what the readers take, each type on its own, all of
// them at once first, and any file last.
TEST(UserPromptsTest, SongAndScoreFiltersListEveryReadableType)
{
    const QStringList filters = UserPrompts::songAndScoreFilters();
    const QStringList types{"*.rkproj", "*.xml", "*.musicxml", "*.mid",  "*.midi", "*.kar",
                            "*.smf",    "*.ust", "*.svp",      "*.vsqx", "*.vpr",  "*.ppsf",
                            "*.tssln",  "*.ccs", "*.ccst",     "*.ustx"};
    // Sixteen types make 18 filters, with types[0] at index 1 and types[15] at index 16. The loop
    // below indexes by this, so a mismatch must stop the test.
    ASSERT_EQ(filters.size(), types.size() + 2);
    EXPECT_EQ(patternsOf(filters.first()), types);
    for (qsizetype i = 0; i < types.size(); ++i)
        EXPECT_EQ(patternsOf(filters[i + 1]), QStringList{types[i]}) << filters[i + 1].toStdString();
    EXPECT_EQ(patternsOf(filters.last()), QStringList{QStringLiteral("*")});
}

TEST(UserPromptsTest, SaveAndMixdownPanelsOfferTheirOwnTypes)
{
    EXPECT_EQ(UserPrompts::songFilters().size(), 1);
    EXPECT_EQ(patternsOf(UserPrompts::songFilters().first()), QStringList{"*.rkproj"});
    EXPECT_EQ(patternsOf(UserPrompts::musicXMLWriteFilters().first()), QStringList{"*.musicxml"});
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(patternsOf(UserPrompts::musicXMLReadFilters().first()),
              (QStringList{"*.musicxml", "*.xml", "*.mxl"}));
    const QStringList midi = UserPrompts::midiFilters();
    ASSERT_EQ(midi.size(), 2);
    EXPECT_EQ(patternsOf(midi.first()), QStringList{"*.mid"});
    EXPECT_EQ(patternsOf(midi.last()), QStringList{"*"});
}

} // namespace
