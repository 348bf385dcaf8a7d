#pragma once

#include "base/studio_palette.h"
#include "model/bar_ruler.h"
#include "model/time_signature_event.h"
#include "model/validation_issue.h"
#include "validation/issues_window/issues_alert.h"
#include "validation/issues_window/issues_filter.h"
#include "validation/issues_window/issues_tab.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedWidget;

namespace orvel {

class ColoredBand;
class ConversionLogModel;
class EmptyStateView;
class IssueListModel;
class IssuesToggleButton;
class PianoRollViewModel;
class RowListView;
class StudioButton;
class StudioLabel;
class SymbolLabel;
class SymbolTextButton;

// The content of the issues window over the open song's editing model: the
// issues tab (status, counts, severity filter, bulk fix, the live issues
// with their fixes and jumps) and the conversion-log tab. Each showing of
// the window makes a new one, so the filter and the rows' state start afresh.
class IssuesWindowView : public QWidget
{
    Q_OBJECT

public:
    // Brings a note, else a tick, into the piano roll.
    using Reveal = std::function<void(std::optional<QUuid> noteID, std::optional<int64_t> tick,
                                      PianoRollViewModel &viewModel)>;
    // Asks the user modally; the answer is the role of the button pressed.
    using AlertRunner = std::function<IssuesAlert::Role(const IssuesAlert &alert)>;
    struct Hooks
    {
        Reveal reveal;
        AlertRunner runAlert;
    };

    // The undo label of the bulk fix; it is recorded as written.
    static constexpr const char *kBulkFixUndoLabel = "一括修正";

    IssuesWindowView(PianoRollViewModel &viewModel, IssuesTab initialTab,
                     std::function<void(const ValidationIssue &)> onJump, Hooks hooks, QWidget *parent = nullptr);
    ~IssuesWindowView() override;

    IssuesTab tab() const { return m_tab; }
    void setTab(IssuesTab tab);
    IssuesFilter filter() const;
    void setFilter(IssuesFilter filter);

    // The actions of the view's buttons.
    void confirmFixAll();
    void applySuggestion(const ValidationIssue &issue, const ValidationIssue::Suggestion &suggestion);
    void jumpToPlace(const ValidationIssue::JumpPlace &place);
    void clearLog();

    // What the view shows, for tests and the screenshots.
    IssueListModel &issueModel() const { return *m_issues; }
    ConversionLogModel &logModel() const { return *m_log; }
    RowListView *issueList() const { return m_issueList; }
    RowListView *logList() const { return m_logList; }
    IssuesToggleButton *tabButton(IssuesTab tab) const;
    IssuesToggleButton *filterChip(IssuesFilter filter) const;
    StudioColor headerColor() const;
    // The shown count of each severity badge; none while the badge is hidden.
    std::optional<qsizetype> badgeCount(ValidationIssue::Severity severity) const;
    QString statusText() const;
    bool bannerShown() const;
    // The issues empty state while it is shown instead of the list.
    const EmptyStateView *issuesEmptyState() const;
    const EmptyStateView *logEmptyState() const;
    // The bulk-fix button while it is shown.
    SymbolTextButton *bulkFixButton() const;
    StudioButton *clearButton() const { return m_clear; }
    QString logCountText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeTabBar();
    QWidget *makeIssuesPane();
    QWidget *makeLogPane();
    void refreshIssues();
    void refreshLog();
    void refreshTexts();
    void reveal(std::optional<QUuid> noteID, std::optional<int64_t> tick);
    // Keeps the song's ppq and time signatures, which the place texts
    // follow; whether they differ from those kept before.
    bool followRuler();

    PianoRollViewModel &m_viewModel;
    std::function<void(const ValidationIssue &)> m_onJump;
    Hooks m_hooks;
    IssuesTab m_tab;
    bool m_appeared = false;
    bool m_fixesShownEnabled = true;
    int64_t m_rulerPPQ = 0;
    QList<TimeSignatureEvent> m_rulerSignatures;
    // The bar ruler the rows tell their places by, kept while the song's
    // ppq and time signatures are the ones it was built from: every row
    // drawn and every move of the pointer over a row asks for it.
    BarRuler rowRuler() const;
    struct KeptRuler {
        int64_t ppq = 0;
        QList<TimeSignatureEvent> signatures;
        BarRuler ruler;
    };
    mutable std::optional<KeptRuler> m_rowRuler;

    IssueListModel *m_issues = nullptr;
    ConversionLogModel *m_log = nullptr;

    QList<IssuesToggleButton *> m_tabButtons;
    QList<IssuesToggleButton *> m_chips;
    QStackedWidget *m_panes = nullptr;
    SymbolLabel *m_headerSymbol = nullptr;
    QList<QWidget *> m_badges;
    QList<StudioLabel *> m_badgeCounts;
    SymbolTextButton *m_bulkFix = nullptr;
    StudioLabel *m_status = nullptr;
    QWidget *m_banner = nullptr;
    QStackedWidget *m_issueArea = nullptr;
    EmptyStateView *m_issuesEmpty = nullptr;
    RowListView *m_issueList = nullptr;
    StudioLabel *m_logCount = nullptr;
    StudioButton *m_clear = nullptr;
    QStackedWidget *m_logArea = nullptr;
    EmptyStateView *m_logEmpty = nullptr;
    RowListView *m_logList = nullptr;
};

} // namespace orvel
