/*
 * Checks what the issues window derives from a list of issues: the tab's label and count, the
 * status line, the filtered rows, the empty state, the bulk fix and its confirmation, and the
 * symbol of a fix. Small helpers build bare issues in a known order, and IssuesSummary::make turns
 * them, with the state of the check and a filter, into the values compared. Rows and candidates
 * are positions in that list, so the order in which the helpers append matters. Tests that compare
 * shown texts run under a fixture that switches the shared language to Japanese and puts it back
 * afterwards.
 */
#include "base/app_language.h"
#include "validation/issues_window/bulk_fix_confirmation.h"
#include "validation/issues_window/issue_row.h"
#include "validation/issues_window/issues_filter.h"
#include "validation/issues_window/issues_summary.h"
#include "validation/issues_window/issues_tab.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Severity = ValidationIssue::Severity;
using Form = IssuesSummary::EmptyForm;

// The expected texts are Japanese literals, while the language is one setting shared by the whole
// process. The fixture therefore saves and restores it, or later tests would depend on the order
// in which they run.
class JapaneseTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This must be read before the switch below, otherwise TearDown would restore Japanese.
        m_previous = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    // GoogleTest calls this even when an ASSERT ends the test body early, so the language is put
    // back then too.
    void TearDown() override { AppLanguage::shared().setLanguage(m_previous); }

private:
    // The initial value is a placeholder that SetUp overwrites before the test body runs.
    AppLanguage::Lang m_previous = AppLanguage::Lang::System;
};

// Builds an issue with just the parts the summary tests vary: its severity, how many fixes it
// offers and whether it points at a note. The fixes are identical, since their number is what
// counts here.
ValidationIssue issue(Severity severity, int suggestions = 0, bool withNote = true)
{
    ValidationIssue i;
    i.id = ValidationIssue::freshID();
    i.severity = severity;
    i.message = QStringLiteral("問題");
    if (withNote)
        i.noteID = QUuid::createUuid();
    for (int s = 0; s < suggestions; ++s)
        i.suggestions.append({QStringLiteral("直す"), SuggestionAction::setLyric(QStringLiteral("あ"))});
    return i;
}

// Appends errors first, then warnings, then hints, so positions can be predicted: issues(1, 2, 3)
// has its error at 0, its warnings at 1 and 2 and its hints at 3 to 5.
QList<ValidationIssue> issues(int errors, int warnings, int infos)
{
    QList<ValidationIssue> list;
    for (int i = 0; i < errors; ++i)
        list.append(issue(Severity::error));
    for (int i = 0; i < warnings; ++i)
        list.append(issue(Severity::warning));
    for (int i = 0; i < infos; ++i)
        list.append(issue(Severity::info));
    return list;
}

using IssuesSummaryTest = JapaneseTexts;

TEST_F(IssuesSummaryTest, StatusFollowsTheWorstSeverityAndTheCheck)
{
    struct Case
    {
        const char *name;
        int errors, warnings, infos;
        bool checked, allMuted, blank;
        QString label;
        // The count belongs to the worst severity present and is not the total: 2 errors with 5
        // hints give 2. It is empty where the label is a plain state such as 問題なし.
        std::optional<qsizetype> count;
        QString status;
        StudioColor header;
        Form form;
        // This records just whether the empty state has a subtitle, not its wording.
        bool subtitle;
    };
    // The rows go from unchecked through each worst severity to muted and clean. Hints alone keep
    // the success colour, and a blank project differs from a clean one just in lacking the
    // subtitle.
    const Case cases[] = {
        {"before any check", 0, 0, 0, false, false, false, QStringLiteral("未検査"), std::nullopt,
         QStringLiteral("まだ検査しておりません"), StudioColor::StudioSuccess, Form::unchecked, true},
        {"errors and hints", 2, 0, 5, true, false, false, QStringLiteral("エラー"), 2,
         QStringLiteral("エラー 2 ／ 警告 0 ／ ヒント 5"), StudioColor::StudioDanger, Form::filteredOut, false},
        {"warnings and hints", 0, 3, 1, true, false, false, QStringLiteral("警告"), 3,
         QStringLiteral("エラー 0 ／ 警告 3 ／ ヒント 1"), StudioColor::StudioWarning, Form::filteredOut, false},
        {"hints only", 0, 0, 4, true, false, false, QStringLiteral("ヒント"), 4,
         QStringLiteral("エラー 0 ／ 警告 0 ／ ヒント 4"), StudioColor::StudioSuccess, Form::filteredOut, false},
        {"all muted", 0, 0, 0, true, true, false, QStringLiteral("全部消音"), std::nullopt,
         QStringLiteral("消音のトラックは検査していません"), StudioColor::StudioWarning, Form::muted, false},
        {"clean", 0, 0, 0, true, false, false, QStringLiteral("問題なし"), std::nullopt,
         QStringLiteral("検査しました:問題はございません"), StudioColor::StudioSuccess, Form::clean, true},
        {"clean blank new project", 0, 0, 0, true, false, true, QStringLiteral("問題なし"), std::nullopt,
         QStringLiteral("検査しました:問題はございません"), StudioColor::StudioSuccess, Form::clean, false},
    };
    for (const Case &c : cases) {
        // Names the row in each failure message, as the checks below are the same lines for all
        // rows.
        SCOPED_TRACE(c.name);
        const QList<ValidationIssue> list = issues(c.errors, c.warnings, c.infos);
        // A filter of a severity the song lacks, so the empty state is decided too.
        IssuesFilter filter = IssuesFilter::all;
        // With 2 errors and 5 hints the filter becomes warning, and without errors it becomes
        // error, so nothing matches. This relies on no row having both errors and warnings; a new
        // row with both would leave filtered rows and fail the check below.
        if (!list.isEmpty())
            filter = c.errors == 0 ? IssuesFilter::error : IssuesFilter::warning;
        // The list is handed over by address, so it has to be a named variable that outlives the
        // call.
        const IssuesSummary s = IssuesSummary::make({&list, c.checked, c.allMuted, c.blank, filter});
        EXPECT_EQ(s.statusLabel, c.label);
        EXPECT_EQ(s.statusCount, c.count);
        EXPECT_EQ(s.statusText, c.status);
        EXPECT_EQ(s.headerColor, c.header);
        EXPECT_TRUE(s.filtered.isEmpty());
        EXPECT_EQ(s.emptyState.form, c.form);
        EXPECT_EQ(s.emptyState.subtitle.has_value(), c.subtitle);
        // The counts cover the whole list: the row with 2 errors is filtered to warnings and still
        // has to report 2.
        EXPECT_EQ(s.errorCount, c.errors);
        EXPECT_EQ(s.warningCount, c.warnings);
        EXPECT_EQ(s.infoCount, c.infos);
    }
}

TEST_F(IssuesSummaryTest, AFilterThatHidesEveryIssueNeverClaimsTheSongIsClean)
{
    const QList<ValidationIssue> list = issues(2, 0, 0);
    const IssuesSummary s = IssuesSummary::make({&list, true, false, false, IssuesFilter::warning});
    EXPECT_EQ(s.emptyState.form, Form::filteredOut);
    EXPECT_EQ(s.emptyState.symbol, QStringLiteral("checkmark.seal.fill"));
    // The title speaks of this kind of issue, not of the song, because two errors are merely
    // hidden.
    EXPECT_EQ(s.emptyState.title, QStringLiteral("この種類の問題はありません"));
    EXPECT_FALSE(s.emptyState.subtitle);
    // The tab still counts every issue.
    EXPECT_EQ(s.statusLabel, QStringLiteral("エラー"));
    EXPECT_EQ(s.statusCount, 2);
}

TEST_F(IssuesSummaryTest, TheFilterChangesOnlyTheList)
{
    const QList<ValidationIssue> list = issues(1, 2, 3);
    const IssuesSummary all = IssuesSummary::make({&list, true, false, false, IssuesFilter::all});
    // The filtered rows are positions in the original list, in its order, and not copies of the
    // issues.
    EXPECT_EQ(all.filtered, (QList<qsizetype>{0, 1, 2, 3, 4, 5}));
    const struct
    {
        IssuesFilter filter;
        QList<qsizetype> rows;
    } cases[] = {{IssuesFilter::error, {0}}, {IssuesFilter::warning, {1, 2}}, {IssuesFilter::info, {3, 4, 5}}};
    for (const auto &c : cases) {
        const IssuesSummary s = IssuesSummary::make({&list, true, false, false, c.filter});
        EXPECT_EQ(s.filtered, c.rows);
        // The static function has to give the same positions as the full summary for the same
        // filter.
        EXPECT_EQ(IssuesSummary::filteredPositions(list, c.filter), c.rows);
        EXPECT_EQ(s.statusText, all.statusText);
        EXPECT_EQ(s.statusLabel, all.statusLabel);
        EXPECT_EQ(s.headerColor, all.headerColor);
    }
}

TEST_F(IssuesSummaryTest, BulkFixTakesIssuesWithOneFixAndANote)
{
    // Position 0 has one fix and a note, 1 has two fixes, 2 has none, 3 has one fix but no note,
    // and 4 is a hint with one fix and a note. That leaves 0 and 4, so severity plays no part.
    QList<ValidationIssue> list{issue(Severity::error, 1), issue(Severity::warning, 2), issue(Severity::info, 0),
                                issue(Severity::error, 1, false), issue(Severity::info, 1)};
    const IssuesSummary s = IssuesSummary::make({&list, true, false, false, IssuesFilter::all});
    EXPECT_EQ(s.bulkFixCandidates, (QList<qsizetype>{0, 4}));
}

TEST_F(IssuesSummaryTest, ConfirmationListsTwentyFixesAndCountsTheRest)
{
    QList<ValidationIssue> list;
    QList<qsizetype> candidates;
    // 21 is one more than the confirmation lists. The messages count from 1 while positions count
    // from 0, so 問題20 is at position 19.
    for (int i = 0; i < 21; ++i) {
        list.append(issue(Severity::error, 1));
        list.last().message = QStringLiteral("問題%1").arg(i + 1);
        candidates.append(i);
    }
    // Exactly 20 candidates fill the list without a line for the rest.
    const IssuesAlert twenty = BulkFixConfirmation::make(list, candidates.mid(0, 20));
    EXPECT_EQ(twenty.message, QStringLiteral("20 件の問題をまとめて修正します"));
    EXPECT_TRUE(twenty.informative.startsWith(QStringLiteral("以下の内容で各項目を修正します。よろしいですか？\n\n・問題1 → 「直す」\n")));
    EXPECT_EQ(twenty.informative.count(QStringLiteral("・")), 20);
    EXPECT_TRUE(twenty.informative.endsWith(QStringLiteral("・問題20 → 「直す」")));
    EXPECT_FALSE(twenty.informative.contains(QStringLiteral("ほか")));

    const IssuesAlert all = BulkFixConfirmation::make(list, candidates);
    // The extra candidate adds no bullet; it appears in the closing line as 1 more.
    EXPECT_EQ(all.informative.count(QStringLiteral("・")), 20);
    EXPECT_TRUE(all.informative.endsWith(QStringLiteral("・問題20 → 「直す」\n…ほか 1 件")));
    ASSERT_EQ(all.buttons.size(), 2);
    EXPECT_EQ(all.buttons[0], (IssuesAlert::Button{QStringLiteral("修正する"), IssuesAlert::Role::accept}));
    EXPECT_EQ(all.buttons[1], (IssuesAlert::Button{QStringLiteral("キャンセル"), IssuesAlert::Role::reject}));
    EXPECT_EQ(all.style, IssuesAlert::Style::information);
}

TEST(IssuesWindowNamesTest, RawValuesAreTheOnlyTextsAccepted)
{
    // Each value has to survive the way to its raw text and back, which also fails if two values
    // share a text.
    for (IssuesFilter filter : allIssuesFilters())
        EXPECT_EQ(issuesFilterFromRawValue(rawValue(filter)), filter);
    for (IssuesTab tab : allIssuesTabs())
        EXPECT_EQ(issuesTabFromRawValue(rawValue(tab)), tab);
    // A different capital, an empty text and a Japanese text all yield no value, so the match is
    // exact and has no default.
    EXPECT_FALSE(issuesFilterFromRawValue(QStringLiteral("All")));
    EXPECT_FALSE(issuesFilterFromRawValue(QString()));
    EXPECT_FALSE(issuesTabFromRawValue(QStringLiteral("問題一覧")));
}

TEST(IssueRowTest, FixSymbolFollowsTheActionAndTheFirstActionOfASequence)
{
    using A = SuggestionAction;
    const struct
    {
        const char *name;
        SuggestionAction action;
        QString symbol;
    } cases[] = {
        {"lyric", A::setLyric(QStringLiteral("あ")), QStringLiteral("textformat.abc")},
        {"velocity", A::SetVelocity{64}, QStringLiteral("speaker.wave.2")},
        {"remove", A::RemoveNote{}, QStringLiteral("trash")},
        {"timing", A::SetTiming{}, QStringLiteral("arrow.left.and.right")},
        {"transpose", A::TransposeNotes{}, QStringLiteral("arrow.up.arrow.down")},
        {"new track", A::MoveNotesToNewTrack{}, QStringLiteral("rectangle.stack.badge.plus")},
        {"add notes", A::AddNotes{}, QStringLiteral("plus.rectangle")},
        {"tempo", A::SetTempos{}, QStringLiteral("metronome")},
        {"breath", A::BreathOnPreviousNote{}, QStringLiteral("wind")},
        {"track", A::selectTrack(QUuid::createUuid()), QStringLiteral("music.mic")},
        {"sokuon", A::PrependSokuon{}, QStringLiteral("character.textbox")},
        {"keep", A::KeepAsIs{}, QStringLiteral("checkmark")},
        {"sequence of breath", A::sequence({A::SetBreath{}, A::RemoveNote{}}), QStringLiteral("wind")},
        {"empty sequence", A::sequence({}), QStringLiteral("wand.and.stars")},
        {"nested sequence", A::sequence({A::sequence({A::RemoveNotes{}, A::KeepAsIs{}}), A::SetVelocity{1}}),
         QStringLiteral("trash")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A sequence takes the symbol of its first action, looked up through nested sequences: the
        // nested case reaches RemoveNotes and gives trash, although SetVelocity follows. An empty
        // sequence has no first action and falls back to the wand.
        EXPECT_EQ(IssueRow::symbolName(c.action), c.symbol);
    }
}

} // namespace
} // namespace orvel
