/*
 * Builds the two panes of the issues window and keeps them in step with the song. The list models
 * turn the view model's state into rows and a summary; their signals run refreshIssues and
 * refreshLog, which write that state into the widgets. User actions go the other way, to the view
 * model or out through the hooks, and actions that change the song end with a new check. Fixes
 * apply only while the live issues belong to the song as it is now. Buttons, chips, badges and
 * stacked pages are found by position, so the order in which they are added matters.
 */
#include "validation/ui/issues_window_view.h"

#include "base/app_language.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrapping_policy.h"
#include "editor/live_check/conversion_log_model.h"
#include "editor/live_check/issue_list_model.h"
#include "editor/piano_roll_view_model.h"
#include "model/bar_ruler.h"
#include "validation/issues_window/bulk_fix_confirmation.h"
#include "validation/ui/colored_band.h"
#include "validation/ui/conversion_log_row_delegate.h"
#include "validation/ui/empty_state_view.h"
#include "validation/ui/issue_row_delegate.h"
#include "validation/ui/issues_toggle_button.h"
#include "validation/ui/row_list_view.h"
#include "validation/ui/symbol_text_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvel {

namespace {

QString lookUp(const QString &key)
{
    return AppLanguage::shared().localized(key);
}

// A band with a horizontal row of children, padded, and a divider under it
// when asked; returns the row's layout.
QHBoxLayout *addBand(QVBoxLayout *column, ColoredBand *band, QMargins padding, int spacing, bool divider)
{
    // The layout is installed on the band itself, so the caller fills the returned row while the
    // band already sits in the column.
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(padding);
    row->setSpacing(spacing);
    column->addWidget(band);
    if (divider)
        column->addWidget(new StudioDivider);
    return row;
}

// The status at the end of the filter bar takes the room the chips and the
// bulk fix leave; when that is too little for one line, it wraps onto more.
class StatusLabel : public StudioLabel
{
public:
    StatusLabel() : StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, StudioColor::StudioTextTertiary)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setWrappingPolicy(this, QSizePolicy::Ignored);
    }
    // A minimum width of zero, with the ignored horizontal policy, keeps a long status from
    // forcing the window wider. The height still comes from the label.
    QSize minimumSizeHint() const override { return {0, StudioLabel::minimumSizeHint().height()}; }
};

// The counts of the status wrap only at their separators: each part
// ("ヒント 3") is held together, so a wrapped status never splits a word or
// leaves a number alone on a line (Japanese text could otherwise break
// between any two of its letters). A status without separators wraps as
// any text does.
const QString kIssuesStatusSeparator = QStringLiteral(" \uFF0F ");
constexpr QChar kIssuesStatusJoiner = QChar(0x2060); // word joiner, drawn as nothing

// Puts a word joiner between neighbouring characters of each part and turns plain spaces into
// no-break spaces. "ヒント 3" grows from five characters to nine and can no longer break inside. The
// separators are put back unchanged, and their plain spaces remain the places to wrap. statusText
// undoes this for readers of the text.
QString countsKeptWithTheirWords(const QString &status)
{
    if (!status.contains(kIssuesStatusSeparator))
        return status;
    QStringList parts = status.split(kIssuesStatusSeparator);
    for (QString &part : parts) {
        QString held;
        for (qsizetype i = 0; i < part.size(); ++i) {
            if (i > 0)
                held += kIssuesStatusJoiner;
            held += part[i] == QLatin1Char(' ') ? QChar(0x00A0) : part[i];
        }
        part = held;
    }
    return parts.join(kIssuesStatusSeparator);
}

} // namespace

// The order here matters. The models exist before the panes that show them, and all widgets exist
// before the signals are connected and the refreshes run, because those use the widgets without
// null checks.
IssuesWindowView::IssuesWindowView(PianoRollViewModel &viewModel, IssuesTab initialTab,
                                   std::function<void(const ValidationIssue &)> onJump, Hooks hooks,
                                   QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_onJump(std::move(onJump)), m_hooks(std::move(hooks)),
      m_tab(initialTab)
{
    setMinimumSize(480, 380);
    m_issues = new IssueListModel(viewModel, this);
    m_log = new ConversionLogModel(viewModel, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTabBar());
    m_panes = new QStackedWidget;
    m_panes->addWidget(makeIssuesPane());
    m_panes->addWidget(makeLogPane());
    column->addWidget(m_panes, 1);

    // The summary can change without a reset of the rows, and the reverse, so both signals lead to
    // the same refresh. Running it twice does no harm, as it sets everything from the current
    // summary.
    connect(m_issues, &IssueListModel::summaryChanged, this, &IssuesWindowView::refreshIssues);
    connect(m_issues, &QAbstractItemModel::modelReset, this, &IssuesWindowView::refreshIssues);
    connect(m_log, &QAbstractItemModel::modelReset, this, &IssuesWindowView::refreshLog);
    connect(m_log, &QAbstractItemModel::rowsInserted, this, &IssuesWindowView::refreshLog);
    connect(&viewModel, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property p) {
        // Place texts follow the song's time signatures; any other edit of
        // the song leaves the rows as they are drawn.
        if (p == PianoRollViewModel::Property::document && followRuler()) {
            m_issueList->reviewRows();
            m_logList->viewport()->update();
        }
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &IssuesWindowView::refreshTexts);
    // The fix buttons follow whether the live issues are of the song as it
    // is: faded from the first edit after a check until the next check.
    m_fixesShownEnabled = m_viewModel.liveIssuesAreCurrent();
    // The bulk button is set each time, but the rows are reviewed only when the state flips. A run
    // of edits after a check therefore costs one review, not one per edit.
    const auto refreshFixes = [this] {
        const bool enabled = m_viewModel.liveIssuesAreCurrent();
        m_bulkFix->setEnabled(enabled);
        if (enabled != m_fixesShownEnabled) {
            m_fixesShownEnabled = enabled;
            m_issueList->reviewRows();
        }
    };
    connect(&viewModel, &PianoRollViewModel::validationRevisionChanged, this, refreshFixes);
    connect(&viewModel, &PianoRollViewModel::liveIssuesChecked, this, refreshFixes);
    followTextScale(this);

    // Called for its side effect: it records the song's present ppq and signatures. Without this
    // the first document change of any kind would look like a change of the ruler, as the kept ppq
    // starts at 0.
    followRuler();
    setTab(initialTab);
    // The connections report later changes only, so the first contents are filled in here.
    refreshIssues();
    refreshLog();
}

IssuesWindowView::~IssuesWindowView() = default;

QWidget *IssuesWindowView::makeTabBar()
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout *row = addBand(column, new ColoredBand(StudioColor::StudioRaised), {}, 0, true);
    // Buttons are appended in the order of allIssuesTabs(). setTab and tabButton index by that
    // order, and the refreshes take 0 as the issues tab and 1 as the log tab.
    for (IssuesTab tab : allIssuesTabs()) {
        auto *button = new IssuesToggleButton(IssuesToggleButton::Style::tab);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
        m_tabButtons.append(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    return holder;
}

QWidget *IssuesWindowView::makeIssuesPane()
{
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title in the colour of the worst issue, and a badge per severity.
    QHBoxLayout *header = addBand(column, new ColoredBand(StudioColor::StudioRaised), {14, 10, 14, 10}, 10, false);
    m_headerSymbol = new SymbolLabel(QStringLiteral("exclamationmark.bubble.fill"), 15, StudioColor::StudioSuccess);
    header->addWidget(m_headerSymbol);
    auto *title = new StudioLabel(QStringLiteral("問題一覧"), StudioLabel::Text::LookedUp, 15, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    header->addWidget(title);
    header->addStretch(1);
    const QString badgeSymbols[] = {QStringLiteral("xmark.circle.fill"), QStringLiteral("exclamationmark.triangle.fill"),
                                    QStringLiteral("info.circle.fill")};
    const StudioColor badgeColors[] = {StudioColor::StudioDanger, StudioColor::StudioWarning,
                                       StudioColor::StudioAccent};
    // The order error, warning, info must match the counts in refreshIssues. badgeCount also
    // indexes these lists, by the numeric value of the severity.
    for (int i = 0; i < 3; ++i) {
        auto *badge = new QWidget;
        auto *badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        badgeRow->setSpacing(3);
        badgeRow->addWidget(new SymbolLabel(badgeSymbols[i], 13, badgeColors[i]));
        auto *count = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, badgeColors[i]);
        count->setWeight(QFont::Bold);
        badgeRow->addWidget(count);
        header->addWidget(badge);
        m_badges.append(badge);
        m_badgeCounts.append(count);
    }

    // Where the automatic clean-up lives.
    QHBoxLayout *hint = addBand(column, new ColoredBand(StudioColor::StudioBackground), {14, 4, 14, 4}, 6, true);
    hint->addWidget(new SymbolLabel(QStringLiteral("info.circle"), 12, StudioColor::StudioTextTertiary), 0,
                    Qt::AlignTop);
    auto *hintText = new StudioLabel(
        QStringLiteral("「歌詞と音符を自動で直す」は、ピアノロールの窓の歌詞バーに在ります。"),
        StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextTertiary);
    hintText->setWordWrap(true);
    // Wraps to the pane's width instead of widening the window.
    setWrappingPolicy(hintText, QSizePolicy::Ignored);
    hintText->setMinimumWidth(0);
    hint->addWidget(hintText, 1);

    // Filter chips, the bulk fix and the status.
    QHBoxLayout *filters = addBand(column, new ColoredBand(StudioColor::StudioPanel), {12, 6, 12, 6}, 4, true);
    // Same order as allIssuesFilters(), by which refreshIssues and filterChip find a chip again.
    for (IssuesFilter filter : allIssuesFilters()) {
        auto *chip = new IssuesToggleButton(IssuesToggleButton::Style::chip);
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { setFilter(filter); });
        m_chips.append(chip);
        filters->addWidget(chip);
    }
    filters->addStretch(0);
    m_bulkFix = new SymbolTextButton(QStringLiteral("wand.and.stars"), StudioButton::Kind::Primary, 13);
    attachStudioTooltip(m_bulkFix, [] {
        return lookUp(QStringLiteral("修正方法が1つに定まっている問題を、確認のうえまとめて修正します"));
    });
    connect(m_bulkFix, &QAbstractButton::clicked, this, &IssuesWindowView::confirmFixAll);
    filters->addWidget(m_bulkFix);
    filters->addSpacing(4);
    m_status = new StatusLabel;
    filters->addWidget(m_status, 1);

    // Nothing is checked while every track with notes is muted.
    auto *banner = new QWidget;
    auto *bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    bannerColumn->setSpacing(0);
    QHBoxLayout *bannerRow = addBand(bannerColumn, new ColoredBand(StudioColor::StudioWarning, 0.12),
                                     {12, 8, 12, 8}, 8, true);
    bannerRow->addWidget(new SymbolLabel(QStringLiteral("speaker.slash.fill"), 13, StudioColor::StudioWarning), 0,
                         Qt::AlignTop);
    auto *bannerText = new StudioLabel(
        QStringLiteral("全部のトラックが消音のため、音符を検査していません。合成もできません。歌わせるトラックの消音を外してください。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioText);
    bannerText->setWordWrap(true);
    setWrappingPolicy(bannerText, QSizePolicy::Ignored);
    bannerText->setMinimumWidth(0);
    bannerRow->addWidget(bannerText, 1);
    column->addWidget(banner);
    m_banner = banner;

    // Page 0 is the empty state and page 1 the list; refreshIssues and issuesEmptyState rely on
    // these positions.
    m_issueArea = new QStackedWidget;
    m_issuesEmpty = new EmptyStateView;
    m_issueList = new RowListView;
    m_issueList->setModel(m_issues);
    IssueRowDelegate::Handlers handlers;
    handlers.applySuggestion = [this](const ValidationIssue &issue, const ValidationIssue::Suggestion &s) {
        applySuggestion(issue, s);
    };
    // Fixes found for an earlier state of the song wait for its current check.
    handlers.fixesEnabled = [this] { return m_viewModel.liveIssuesAreCurrent(); };
    handlers.jumpPlace = [this](const ValidationIssue::JumpPlace &place) { jumpToPlace(place); };
    // A row click goes to the function given to the constructor, while place jumps and log rows go
    // through the reveal hook.
    handlers.click = [this](const ValidationIssue &issue) {
        if (m_onJump)
            m_onJump(issue);
    };
    // The delegate gets a function instead of a ruler, so each use asks rowRuler and follows a
    // changed time signature.
    auto ruler = [this] { return rowRuler(); };
    m_issueList->setRowDelegate(
        new IssueRowDelegate(*m_issues, ruler, std::move(handlers), m_issueList->viewport(), m_issueList));
    m_issueArea->addWidget(m_issuesEmpty);
    m_issueArea->addWidget(m_issueList);
    column->addWidget(m_issueArea, 1);
    return pane;
}

QWidget *IssuesWindowView::makeLogPane()
{
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout *header = addBand(column, new ColoredBand(StudioColor::StudioRaised), {14, 10, 14, 10}, 8, true);
    header->addWidget(new SymbolLabel(QStringLiteral("arrow.triangle.2.circlepath"), 15, StudioColor::StudioAccent));
    auto *title = new StudioLabel(QStringLiteral("変換ログ"), StudioLabel::Text::LookedUp, 15, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    header->addWidget(title);
    header->addStretch(1);
    m_logCount = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, StudioColor::StudioTextTertiary);
    header->addWidget(m_logCount);
    // The button takes finished text, so refreshTexts has to set it again when the language
    // changes.
    m_clear = new StudioButton(lookUp(QStringLiteral("クリア")), StudioButton::Kind::Standard);
    connect(m_clear, &QAbstractButton::clicked, this, &IssuesWindowView::clearLog);
    header->addWidget(m_clear);

    // Same page order as in the issues pane: 0 for the empty state, 1 for the list.
    m_logArea = new QStackedWidget;
    m_logEmpty = new EmptyStateView;
    m_logList = new RowListView;
    // Every log row has the same height: the first is measured for all.
    m_logList->setUniformRowHeights(true);
    m_logList->setModel(m_log);
    auto ruler = [this] { return rowRuler(); };
    m_logList->setRowDelegate(new ConversionLogRowDelegate(
        *m_log, ruler, [this](const ConversionLogEntry &entry) { reveal(entry.noteID, entry.tick); }, m_logList));
    m_logArea->addWidget(m_logEmpty);
    m_logArea->addWidget(m_logList);
    column->addWidget(m_logArea, 1);
    return pane;
}

void IssuesWindowView::setTab(IssuesTab tab)
{
    m_tab = tab;
    // The positions follow the order in which the constructor added the panes.
    m_panes->setCurrentIndex(tab == IssuesTab::issues ? 0 : 1);
    for (qsizetype i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setSelected(allIssuesTabs()[i] == tab);
}

IssuesFilter IssuesWindowView::filter() const
{
    return m_issues->filter();
}

void IssuesWindowView::setFilter(IssuesFilter filter)
{
    // Refreshed directly as well, so the chips show the new selection without depending on a
    // signal from the model.
    m_issues->setFilter(filter);
    refreshIssues();
}

// Sets every changing part of the issues pane, and the title and count of its tab, from one
// summary. It keeps no state of its own, so it can be called at any time after construction and
// any number of times.
void IssuesWindowView::refreshIssues()
{
    const IssuesSummary &s = m_issues->summary();
    IssuesToggleButton *issuesTab = m_tabButtons[0];
    issuesTab->setTitle(lookUp(s.statusLabel));
    issuesTab->setCount(s.statusCount);
    m_headerSymbol->setColorRole(s.headerColor);
    const qsizetype counts[] = {s.errorCount, s.warningCount, s.infoCount};
    // A severity without issues hides its badge. Counts of 2, 0 and 5 show the error and info
    // badges, and badgeCount then gives no value for warnings.
    for (int i = 0; i < 3; ++i) {
        m_badges[i]->setVisible(counts[i] >= 1);
        m_badgeCounts[i]->setSource(QString::number(counts[i]));
    }
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const IssuesFilter filter = allIssuesFilters()[i];
        m_chips[i]->setTitle(lookUp(rawValue(filter)));
        m_chips[i]->setSelected(filter == m_issues->filter());
    }
    const qsizetype candidates = s.bulkFixCandidates.size();
    // Visibility and enabling answer different questions: whether there is anything to fix, and
    // whether the fixes still match the song. After an edit the button can stay visible but faded,
    // for example as "一括修正 (4)".
    m_bulkFix->setVisible(candidates > 0);
    m_bulkFix->setEnabled(m_viewModel.liveIssuesAreCurrent());
    const QString bulkFix =
        lookUp(QStringLiteral("一括修正")) + QStringLiteral(" (") + QString::number(candidates) + QLatin1Char(')');
    m_bulkFix->setText(bulkFix);
    m_status->setSource(countsKeptWithTheirWords(s.statusText));
    m_banner->setVisible(m_viewModel.document().allNoteTracksMuted());

    // Decided by the filtered rows, so a filter that matches nothing shows the empty state even
    // when other issues exist.
    const bool empty = s.filtered.isEmpty();
    if (empty) {
        EmptyStateView::Content content;
        content.symbol = s.emptyState.symbol;
        content.symbolColor = s.emptyState.symbolColor;
        content.title = lookUp(s.emptyState.title);
        if (s.emptyState.subtitle)
            content.subtitle = lookUp(*s.emptyState.subtitle);
        m_issuesEmpty->setContent(content);
    }
    m_issueArea->setCurrentIndex(empty ? 0 : 1);
}

// Rebuilds the log tab's texts from the row count. The empty state is set even while the list
// covers it, so it is already in the right language when the log becomes empty.
void IssuesWindowView::refreshLog()
{
    const qsizetype count = m_log->rowCount();
    IssuesToggleButton *logTab = m_tabButtons[1];
    logTab->setTitle(lookUp(rawValue(IssuesTab::log)));
    logTab->setCount(count);
    m_logCount->setSource(QString::number(count) + QLatin1Char(' ') + lookUp(QStringLiteral("件")));
    m_clear->setEnabled(count > 0);
    m_logEmpty->setContent({QStringLiteral("tray"), StudioColor::StudioTextFaint,
                            lookUp(QStringLiteral("変換履歴はありません")),
                            lookUp(QStringLiteral("自動で直した事が、ここに記録されます")), 12});
    m_logArea->setCurrentIndex(count == 0 ? 0 : 1);
}

// Covers the texts that were looked up once and stored. The log half is refreshed directly; the
// issues half is left to the model, whose signals lead to refreshIssues.
void IssuesWindowView::refreshTexts()
{
    m_clear->setText(lookUp(QStringLiteral("クリア")));
    m_issues->refreshSummary();
    refreshLog();
    m_issueList->relayoutRows();
    // Log rows share one height, so a repaint is enough here, while the issue rows are laid out
    // again.
    m_logList->viewport()->update();
}

// Rebuilds the ruler only when the ppq or the signatures differ from those it was built with.
// Moving a note keeps it; changing 4/4 to 3/4 replaces it at the next call. The check is made on
// every call, so no signal has to clear the cache, and the caller receives a copy.
BarRuler IssuesWindowView::rowRuler() const
{
    const MusicDocument &song = m_viewModel.document();
    if (!m_rowRuler || m_rowRuler->ppq != song.ppq || m_rowRuler->signatures != song.timeSignatures)
        m_rowRuler = KeptRuler{song.ppq, song.timeSignatures, BarRuler(song.ppq, song.timeSignatures)};
    return m_rowRuler->ruler;
}

// Reports a change once and uses it up: after a switch from 4/4 to 3/4 the first call returns true
// and the next false. The kept values are separate from rowRuler's cache, which may already have
// been renewed by a drawn row and so could not tell whether the rows need a review.
bool IssuesWindowView::followRuler()
{
    const MusicDocument &song = m_viewModel.document();
    if (song.ppq == m_rulerPPQ && song.timeSignatures == m_rulerSignatures)
        return false;
    m_rulerPPQ = song.ppq;
    m_rulerSignatures = song.timeSignatures;
    return true;
}

void IssuesWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends show events again, for example when a minimized window is restored, so the flag
    // limits the check to the first one of this view.
    if (m_appeared)
        return;
    // The list shows a fresh check of the song each time the window opens.
    m_appeared = true;
    m_viewModel.refreshNoteIssues();
}

void IssuesWindowView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

void IssuesWindowView::confirmFixAll()
{
    // Copies, because the candidates are positions in this very list. The model may replace its
    // issues while the alert is open, and the positions would then point at other issues.
    const QList<ValidationIssue> issues = m_issues->issues();
    const QList<qsizetype> candidates = m_issues->summary().bulkFixCandidates;
    // Tested here too, since the method is public and can be called without the button, whose
    // enabled state would otherwise prevent it.
    if (candidates.isEmpty() || !m_viewModel.liveIssuesAreCurrent())
        return;
    const IssuesAlert alert = BulkFixConfirmation::make(issues, candidates);
    // The confirmation runs its own event loop, in which other work (an AI
    // command) may edit the song; fixes chosen for the old song are then
    // dropped and the list is checked again.
    const uint64_t revision = m_viewModel.validationRevision();
    // Without a runner the answer counts as a refusal, so nothing is fixed unasked.
    const IssuesAlert::Role answer = m_hooks.runAlert ? m_hooks.runAlert(alert) : IssuesAlert::Role::reject;
    // Compared before the answer is looked at, so the list is checked again after an edit even if
    // the user declined.
    if (m_viewModel.validationRevision() != revision) {
        m_viewModel.refreshNoteIssues();
        return;
    }
    if (answer != IssuesAlert::Role::accept)
        return;
    QList<PianoRollViewModel::IssueFix> fixes;
    fixes.reserve(candidates.size());
    // Relies on bulkFixCandidates naming only issues that have a note and at least one suggestion;
    // the first suggestion is the one applied. Candidates 1 and 4 yield two fixes, from issues[1]
    // and issues[4].
    for (qsizetype position : candidates) {
        const ValidationIssue &issue = issues[position];
        fixes.append({*issue.noteID, issue.suggestions.first()});
    }
    // All fixes go over in one call under one undo label. The check after it brings the list up to
    // date with the changed song.
    m_viewModel.fixAllIssues(fixes, QString::fromUtf8(kBulkFixUndoLabel));
    m_viewModel.refreshNoteIssues();
}

// Selecting a track is handled here as a selection; any other action is passed on to be applied to
// the issue. Both end with a new check. A suggestion from before the latest edit is ignored, as it
// may no longer fit the song.
void IssuesWindowView::applySuggestion(const ValidationIssue &issue, const ValidationIssue::Suggestion &suggestion)
{
    if (!m_viewModel.liveIssuesAreCurrent())
        return;
    if (const auto *select = suggestion.action.as<SuggestionAction::SelectTrack>())
        m_viewModel.selectTrack(select->trackID);
    else
        m_viewModel.applyIssueSuggestion(issue, suggestion);
    m_viewModel.refreshNoteIssues();
}

void IssuesWindowView::jumpToPlace(const ValidationIssue::JumpPlace &place)
{
    reveal(place.noteID, place.tick);
}

void IssuesWindowView::clearLog()
{
    // Empties the log in the view model; the pane follows through the signals of m_log.
    m_viewModel.setConversionLog({});
}

// Shared by the place jumps and the log rows. Either value may be missing, and without a hook the
// call does nothing.
void IssuesWindowView::reveal(std::optional<QUuid> noteID, std::optional<int64_t> tick)
{
    if (m_hooks.reveal)
        m_hooks.reveal(noteID, tick, m_viewModel);
}

IssuesToggleButton *IssuesWindowView::tabButton(IssuesTab tab) const
{
    // The tab must be one of allIssuesTabs(), as indexOf gives -1 for anything else and that is no
    // valid position.
    return m_tabButtons[allIssuesTabs().indexOf(tab)];
}

IssuesToggleButton *IssuesWindowView::filterChip(IssuesFilter filter) const
{
    return m_chips[allIssuesFilters().indexOf(filter)];
}

StudioColor IssuesWindowView::headerColor() const
{
    return m_issues->summary().headerColor;
}

// Reads the count back from the label, so it reports what is displayed and not what the model
// holds.
std::optional<qsizetype> IssuesWindowView::badgeCount(ValidationIssue::Severity severity) const
{
    const int i = static_cast<int>(severity);
    // isHidden tells whether the badge itself was hidden. isVisible would also be false whenever
    // the window is closed or the other tab is in front.
    if (m_badges[i]->isHidden())
        return std::nullopt;
    return m_badgeCounts[i]->text().toLongLong();
}

// Reverses countsKeptWithTheirWords: the joiners are removed and no-break spaces become plain
// ones, so callers can compare with the status as the summary wrote it.
QString IssuesWindowView::statusText() const
{
    QString text = m_status->text();
    text.remove(kIssuesStatusJoiner);
    return text.replace(QChar(0x00A0), QLatin1Char(' '));
}

bool IssuesWindowView::bannerShown() const
{
    // Asks for the banner's own state, so the answer holds even before the window is shown.
    return !m_banner->isHidden();
}

const EmptyStateView *IssuesWindowView::issuesEmptyState() const
{
    // Null while the list is in front. The empty-state widget exists all the time and may then
    // hold content from an earlier refresh.
    return m_issueArea->currentIndex() == 0 ? m_issuesEmpty : nullptr;
}

const EmptyStateView *IssuesWindowView::logEmptyState() const
{
    return m_logArea->currentIndex() == 0 ? m_logEmpty : nullptr;
}

SymbolTextButton *IssuesWindowView::bulkFixButton() const
{
    // Null when there are no candidates. A button that is shown but faded is still returned.
    return m_bulkFix->isHidden() ? nullptr : m_bulkFix;
}

QString IssuesWindowView::logCountText() const
{
    return m_logCount->text();
}

} // namespace orvel
