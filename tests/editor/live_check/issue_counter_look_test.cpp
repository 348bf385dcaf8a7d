/*
 * Checks how the issue counter turns a list of validation issues into a symbol, a colour, a badge
 * number and a help text. A helper builds a list with a given number of issues per severity, and a
 * table of cases runs such lists through IssueCounterLook::of in Japanese, the language of the
 * expected texts.
 */
#include "editor/live_check/issue_counter_look.h"
#include "editor/toolbar_language_guard.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

QList<ValidationIssue> issues(int errors, int warnings, int infos)
{
    QList<ValidationIssue> list;
    auto add = [&](ValidationIssue::Severity severity, int count) {
        for (int i = 0; i < count; ++i) {
            ValidationIssue issue;
            issue.severity = severity;
            list.append(issue);
        }
    };
    // The least severe issues go in first, so a look that took its symbol from the head of the
    // list would fail the case with 2 errors.
    add(ValidationIssue::Severity::info, infos);
    add(ValidationIssue::Severity::warning, warnings);
    add(ValidationIssue::Severity::error, errors);
    return list;
}

TEST(IssueCounterLookTest, ErrorsWinOverWarningsAndInfoIsNeverCounted)
{
    test::LanguageGuard ja(AppLanguage::Lang::Ja);
    struct Case
    {
        int errors, warnings, infos;
        const char *symbol;
        StudioColor color;
        // Errors plus warnings: 2 and 3 give 5. Without either, no badge is expected at all,
        // rather than a badge of 0.
        std::optional<qsizetype> badge;
        const char *help;
    };
    const Case cases[] = {
        {2, 3, 1, "exclamationmark.bubble.fill", StudioColor::StudioDanger, 5, "問題一覧（2 エラー / 3 警告）"},
        {0, 4, 2, "exclamationmark.bubble", StudioColor::StudioWarning, 4, "問題一覧（4 警告）"},
        {0, 0, 3, "checkmark.bubble", StudioColor::StudioSuccess, std::nullopt, "問題一覧（問題なし）"},
        {0, 0, 0, "checkmark.bubble", StudioColor::StudioSuccess, std::nullopt, "問題一覧（問題なし）"},
    };
    for (const Case &c : cases) {
        const IssueCounterLook look = IssueCounterLook::of(issues(c.errors, c.warnings, c.infos));
        EXPECT_EQ(look.symbol(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(look.symbolColor(), c.color);
        EXPECT_EQ(look.badgeCount(), c.badge);
        if (c.badge)
            EXPECT_EQ(look.badgeColor(), c.color);
        EXPECT_EQ(look.helpText(), QString::fromUtf8(c.help));
    }
}

} // namespace
} // namespace orvel
