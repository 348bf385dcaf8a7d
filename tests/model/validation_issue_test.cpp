/*
 * Checks how validation issues are named, compared and labelled. Raw names must lead back to their
 * category or severity and near misses must be refused; equality and hashing are tried on copies
 * of one sample issue with a single field changed; place labels are built against a bar ruler
 * while a guard object holds the interface language at Japanese.
 */
#include "model/validation_issue.h"

#include "base/app_language.h"
#include "model/bar_ruler.h"

#include <gtest/gtest.h>

#include <unordered_set>

using orvel::AppLanguage;
using orvel::BarRuler;
using orvel::SuggestionAction;
using orvel::ValidationIssue;

namespace {

// Draws new random ids on each call, so two results differ; a test that needs equal issues copies
// one. The detail is left unset and the jump place has no note id, which the comparison test
// relies on.
ValidationIssue sampleIssue()
{
    ValidationIssue issue;
    issue.id = QUuid::createUuid();
    issue.noteID = QUuid::createUuid();
    issue.trackIndex = 1;
    issue.tick = 960;
    issue.severity = ValidationIssue::Severity::warning;
    issue.category = ValidationIssue::Category::shortRestBefore;
    issue.message = QStringLiteral("直前に短い休符");
    issue.suggestions = {{QStringLiteral("このまま"), SuggestionAction::keepAsIs()}};
    issue.jumpPlaces = {{480, std::nullopt}};
    return issue;
}

// Shows the place texts in Japanese for the test and puts the user's
// choice back afterwards.
class JapaneseInterface
{
public:
    // The old language is read in the initializer list, before the body replaces it; the other way
    // round, Japanese would be what gets restored.
    JapaneseInterface() : previous_(AppLanguage::shared().language())
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    // The language is shared by the whole process, so it is put back even when a failed ASSERT
    // leaves the test early.
    ~JapaneseInterface() { AppLanguage::shared().setLanguage(previous_); }

private:
    AppLanguage::Lang previous_;
};

} // namespace

TEST(ValidationIssueTest, RawValuesAreExactCaseNames)
{
    const QList<ValidationIssue::Category> &all = ValidationIssue::allCategories();
    // A new category has to raise this count as well as join the list.
    ASSERT_EQ(all.size(), 26);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The list must follow the enum's values without gaps, from 0 to 25.
        EXPECT_EQ(static_cast<qsizetype>(all[i]), i);
        EXPECT_EQ(ValidationIssue::categoryFromRawValue(ValidationIssue::rawValue(all[i])), all[i]);
        EXPECT_FALSE(ValidationIssue::title(all[i]).isEmpty());
    }
    EXPECT_EQ(ValidationIssue::categoryFromRawValue(QStringLiteral("emptyLyric")), ValidationIssue::Category::emptyLyric);
    EXPECT_EQ(ValidationIssue::rawValue(ValidationIssue::Category::utauResidue), QStringLiteral("utauResidue"));
    EXPECT_EQ(ValidationIssue::title(ValidationIssue::Category::importNotice), QStringLiteral("読み込みの知らせ"));
    // Both parsers get every string: matching is case-sensitive, trims no spaces and refuses an
    // empty name.
    for (const char *raw : {"EmptyLyric", "emptylyric", " emptyLyric", "", "Error", "WARNING"}) {
        EXPECT_FALSE(ValidationIssue::categoryFromRawValue(QString::fromUtf8(raw))) << raw;
        EXPECT_FALSE(ValidationIssue::severityFromRawValue(QString::fromUtf8(raw))) << raw;
    }
    for (auto severity : {ValidationIssue::Severity::error, ValidationIssue::Severity::warning,
                          ValidationIssue::Severity::info})
        EXPECT_EQ(ValidationIssue::severityFromRawValue(ValidationIssue::rawValue(severity)), severity);
    EXPECT_EQ(ValidationIssue::rawValue(ValidationIssue::Severity::warning), QStringLiteral("warning"));
    // Severities order from gravest to mildest, so an ascending sort puts errors first.
    EXPECT_LT(ValidationIssue::Severity::error, ValidationIssue::Severity::warning);
    EXPECT_LT(ValidationIssue::Severity::warning, ValidationIssue::Severity::info);
}

TEST(ValidationIssueTest, IssuesCompareAndHashByEveryField)
{
    const ValidationIssue issue = sampleIssue();
    const ValidationIssue copy = issue;
    EXPECT_EQ(copy, issue);
    EXPECT_EQ(qHash(copy), qHash(issue));
    EXPECT_EQ(std::hash<ValidationIssue>()(copy), std::hash<ValidationIssue>()(issue));

    ValidationIssue otherID = issue;
    otherID.id = QUuid::createUuid();
    EXPECT_NE(otherID, issue);

    // Absent and empty differ for the optional fields.
    ValidationIssue emptyDetail = issue;
    // An optional holding a null string is not the same as no detail at all; the null QUuid below
    // makes the same point for a jump place.
    emptyDetail.detail = QString();
    EXPECT_NE(emptyDetail, issue);
    ValidationIssue otherPlace = issue;
    otherPlace.jumpPlaces = {{480, QUuid()}};
    EXPECT_NE(otherPlace, issue);
    ValidationIssue otherFix = issue;
    // The text stays the same and only the action changes, so comparison has to reach inside the
    // suggestion.
    otherFix.suggestions[0].action = SuggestionAction::removeNote();
    EXPECT_NE(otherFix, issue);

    // The copy collapses into the original, while the issue with another id stays apart: three go
    // in, two remain.
    std::unordered_set<ValidationIssue> set{issue, copy, otherID};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ValidationIssueTest, PlaceLabelNamesTheTrackOrTheSongAndABarRange)
{
    JapaneseInterface japanese;
    // At 480 ticks per quarter a 4/4 bar is 1920 ticks long. The end tick is exclusive, so 1920
    // still belongs to bar 1 and shows no range, 1921 reaches bar 2, and 1920 * 12 closes bar 12.
    const BarRuler ruler(480, {{0, 4, 4}});
    // Taken from the ruler, so this test does not depend on how a position is written.
    const QString start = ruler.positionLabel(0);
    struct Case {
        const char *name;
        std::optional<int64_t> endTick;
        bool wholeSong;
        QString label;
    };
    const Case cases[] = {
        {"a point on track 1", std::nullopt, false, QStringLiteral("Tr.1 / ") + start},
        {"ends where the next bar starts", 1920, false, QStringLiteral("Tr.1 / ") + start},
        {"ends before it starts", -5, false, QStringLiteral("Tr.1 / ") + start},
        {"reaches into bar 2", 1921, false, QStringLiteral("Tr.1 / ") + start + QStringLiteral("〜2小節目")},
        {"whole song, bars 1 to 12", 1920 * 12, true, QStringLiteral("曲全体 / ") + start + QStringLiteral("〜12小節目")},
        {"whole song point", std::nullopt, true, QStringLiteral("曲全体 / ") + start},
        {"end at the lowest tick", std::numeric_limits<int64_t>::min(), false, QStringLiteral("Tr.1 / ") + start},
    };
    for (const Case &c : cases) {
        ValidationIssue issue;
        issue.endTick = c.endTick;
        issue.wholeSong = c.wholeSong;
        EXPECT_EQ(issue.placeLabel(ruler), c.label) << c.name;
    }

    // Track indexes count from 0 and labels from 1, so index 2 reads Tr.3.
    ValidationIssue later;
    later.trackIndex = 2;
    later.tick = 1920 * 3;
    EXPECT_EQ(later.placeLabel(ruler), QStringLiteral("Tr.3 / ") + ruler.positionLabel(1920 * 3));
}
