/*
 * Shows the result of a finished clean-up: totals, counts per item, the list of changes, and a
 * card for each place left to the user. The constructor builds the fixed parts from the state's
 * report, which must already exist, and leaves the translated values to retranslate(). Clicks in
 * the list go out through the jump callback. Settling a card changes the pending list in the
 * state, whose signal brings control back to rebuildDecisions() to take the card away. The list
 * and its related labels exist only when something was changed, so later steps check for null.
 */
#include "editor/ui/cleanup/cleanup_report_view.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/cleanup/cleanup_entry_list_model.h"
#include "editor/cleanup/cleanup_report_texts.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/cleanup/cleanup_decision_card.h"
#include "editor/ui/cleanup/cleanup_entry_delegate.h"
#include "editor/ui/toolbar/filled_panel.h"
#include "validation/cleanup_label_wording.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace orvel {

namespace {

StudioLabel *reportLabel(const char *key, double size, StudioColor color, QWidget *parent)
{
    return new StudioLabel(QString::fromUtf8(key), StudioLabel::Text::LookedUp, size, color, parent);
}

// For numbers and for wording put together in code, which has no lookup key; where the language
// matters, the view itself must set the text again.
StudioLabel *asWritten(const QString &text, double size, StudioColor color, QWidget *parent)
{
    return new StudioLabel(text, StudioLabel::Text::AsWritten, size, color, parent);
}

// A summary card: its title over its value.
FilledPanel *statCard(const char *title, StudioLabel *value, QWidget *parent)
{
    auto *card = new FilledPanel(StudioColor::StudioRaised, 6, parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    column->addWidget(reportLabel(title, 12, StudioColor::StudioTextSecondary, card));
    // The caller creates the value under another parent, so it is moved into the card here; its
    // pointer stays valid for later updates.
    value->setParent(card);
    value->setWeight(QFont::Bold);
    column->addWidget(value);
    return card;
}

// The divider sits in a holder widget so that its margins belong to it, and space and line are
// shown or hidden together.
QWidget *dividerWithRoom(int room, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, room, 0, room);
    layout->addWidget(new StudioDivider(holder));
    return holder;
}

} // namespace

CleanupReportView::CleanupReportView(CleanupSheetState &state, Jump jump, QWidget *parent)
    : QWidget(parent), m_state(state), m_jump(std::move(jump))
{
    const CleanupReport &report = *state.report();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *done = new QHBoxLayout;
    done->setSpacing(8);
    done->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), 17, StudioColor::StudioSuccess, this));
    auto *doneText = reportLabel("自動で直し終えました", 17, StudioColor::StudioText, this);
    doneText->setWeight(QFont::Bold);
    done->addWidget(doneText);
    done->addStretch(1);
    column->addLayout(done);

    const int64_t total = report.totalCount();
    // The text stays empty until retranslate() runs at the end of construction; the colour is
    // settled here, muted when the total is 0.
    m_totalValue = asWritten(QString(), 17, total < 1 ? StudioColor::StudioTextSecondary : StudioColor::StudioAccent,
                             this);
    m_itemsValue = asWritten(QString::number(report.byCategory.size()), 17, StudioColor::StudioAccent, this);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(16);
    summary->addWidget(statCard("直した回数", m_totalValue, this), 1);
    summary->addWidget(statCard("効いた項目", m_itemsValue, this), 1);
    column->addLayout(summary);

    // Built just when the flag is set, so m_zeroSung is assigned in this branch alone.
    if (report.sungNotesBecameZero) {
        auto *warning = new FilledPanel(StudioColor::StudioWarning, 0, this);
        warning->setFillOpacity(0.12);
        auto *row = new QHBoxLayout(warning);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 13,
                                       StudioColor::StudioWarning, warning),
                       0, Qt::AlignTop);
        auto *text = reportLabel("直した後、歌う音が0になりました。このままでは合成しても何も歌いません。元に戻す（Ctrl+Z）"
                              "か、ピアノロールで歌詞のある音を入れてください。",
                              13, StudioColor::StudioText, warning);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        m_zeroSung = warning;
        column->addWidget(warning);
    }

    // With no category there is nothing to list, so one line takes the place of the counts and the
    // change list, and m_noAmbiguity is not created either.
    if (report.byCategory.isEmpty()) {
        m_nothingChanged = reportLabel("直す所はありませんでした。", 14, StudioColor::StudioTextSecondary, this);
        m_nothingChanged->setAlignment(Qt::AlignCenter);
        m_nothingChanged->setContentsMargins(0, 20, 0, 20);
        column->addWidget(m_nothingChanged);
    } else {
        addChanges(column);
        m_noAmbiguity =
            reportLabel("迷いやすい所は、この曲にはありませんでした。", 13, StudioColor::StudioTextSecondary, this);
        column->addWidget(m_noAmbiguity);
    }

    m_decisions = new QWidget(this);
    column->addWidget(m_decisions);
    // Called by hand for the first filling, after m_noAmbiguity and m_decisions have been set up,
    // since it uses both. Later calls come from the signal.
    rebuildDecisions();
    connect(&state, &CleanupSheetState::pendingDecisionsChanged, this, &CleanupReportView::rebuildDecisions);
    // The song swap bumps its counter after the notifications, so look
    // once they are all out.
    connect(&state.model(), &PianoRollViewModel::propertyChanged, this,
            [this] { QTimer::singleShot(0, this, &CleanupReportView::refreshAvailability); });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &CleanupReportView::retranslate);
    retranslate();
    // Row heights follow the text size. Resetting the list makes it drop the old layout, and the
    // fixed height is then worked out from the new row height.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        if (m_entryList)
            m_entryList->reset();
        fitEntryList();
    });
}

void CleanupReportView::addChanges(QVBoxLayout *column)
{
    const CleanupReport &report = *m_state.report();
    column->addWidget(new StudioDivider(this));
    auto *countsHeading = reportLabel("項目ごとの回数", 13, StudioColor::StudioTextSecondary, this);
    countsHeading->setWeight(QFont::Bold);
    column->addWidget(countsHeading);
    auto *counts = new QVBoxLayout;
    counts->setSpacing(4);
    // The label starts empty and its key is kept at the same index in m_countKeys, so
    // retranslate() can fill both the first wording and later ones.
    for (const CleanupCountRow &count : cleanupCountRows(report.byCategory)) {
        auto *row = new QHBoxLayout;
        auto *label = asWritten(QString(), 13, StudioColor::StudioText, this);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        auto *number = asWritten(QString::number(count.count), 13, StudioColor::StudioAccent, this);
        number->setWeight(QFont::Bold);
        row->addWidget(number, 0, Qt::AlignTop);
        m_countLabels.append(label);
        m_countKeys.append(count.label);
        counts->addLayout(row);
    }
    column->addLayout(counts);
    column->addWidget(dividerWithRoom(4, this));
    auto *listHeading = reportLabel("直した所の一覧（押すと、ピアノロールのその音符へ）", 13,
                                 StudioColor::StudioTextSecondary, this);
    listHeading->setWeight(QFont::Bold);
    listHeading->setWordWrap(true);
    column->addWidget(listHeading);

    m_entryModel = new CleanupEntryListModel(this);
    const MusicDocument &song = m_state.model().document();
    // The ruler is taken from the song open at this moment, and this view sets the entries just
    // this once.
    m_entryModel->setEntries(report.entries, BarRuler(song.ppq, song.timeSignatures));
    m_entryList = new QListView;
    // Set up before the model arrives: with a model, each of these settings
    // lays out every row again.
    m_entryList->setItemDelegate(new CleanupEntryDelegate(m_entryList));
    // Holds because the delegate's size hint ignores the index; the list can measure one row and
    // use the result for all of them.
    m_entryList->setUniformItemSizes(true);
    m_entryList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows act as links, not as a selection; clicked is still sent with selection and focus turned
    // off.
    m_entryList->setSelectionMode(QAbstractItemView::NoSelection);
    m_entryList->setFocusPolicy(Qt::NoFocus);
    m_entryList->setMouseTracking(true);
    m_entryList->viewport()->setAutoFillBackground(false);
    m_entryList->setAutoFillBackground(false);
    m_entryList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_entryList->setModel(m_entryModel);
    // A click anywhere on the row jumps, not just one on the symbol. The callback may be empty, in
    // which case the click does nothing.
    connect(m_entryList, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_jump && index.isValid())
            m_jump(m_entryModel->entry(index.row()));
    });

    auto *panel = new FilledPanel(StudioColor::StudioRaised, 6, this);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_entryArea = new ScrollMoreBelow(m_entryList, std::nullopt, StudioColor::StudioWindowBackground, panel);
    panelLayout->addWidget(m_entryArea);
    column->addWidget(panel);
    fitEntryList();
}

// Gives the list a fixed height, so that a short list ends after its last row and a long one is
// capped and scrolls. It does nothing when no changes were listed.
void CleanupReportView::fitEntryList()
{
    if (!m_entryList)
        return;
    const int count = m_entryModel->rowCount();
    // Every row has the delegate's one height, so the rows end at its
    // multiples: measured down to the first that ends past the limit, with
    // no layout of the whole list.
    const int rowHeight = CleanupEntryDelegate::rowHeight();
    QList<double> bottoms;
    // With rows of 26 and a limit of 100, say, the bottoms are 26, 52, 78 and 104, and the loop
    // stops there because 104 is past 101. However many thousand rows follow, they are not
    // visited. The check on the row height ends the loop at once if the height is not positive.
    for (int row = 0; row < count && rowHeight > 0; ++row) {
        const double bottom = double(row + 1) * rowHeight;
        bottoms.append(bottom);
        if (bottom > kEntriesListLimit + 1)
            break;
    }
    const double cap = entriesListHeight(bottoms, count, kEntriesListLimit);
    // The last bottom is the full height only if the loop reached every row: three rows of 26 give
    // 78, which then limits the result. If it stopped early, or the list is empty, the cap alone
    // decides.
    const double whole = bottoms.size() == count && !bottoms.isEmpty() ? bottoms.last() : cap;
    m_entryList->setFixedHeight(static_cast<int>(std::min(cap, whole)));
}

// The fitted height depends on the row count and the text size, not on the width, so refitting
// here sets the same value again and does not set off a chain of resizes.
void CleanupReportView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitEntryList();
}

// Looked up among the children each time, so there is no separate list to keep in step when a card
// is removed.
QList<CleanupDecisionCard *> CleanupReportView::decisionCards() const
{
    return m_decisions->findChildren<CleanupDecisionCard *>();
}

// Works for the first filling and for later changes. The section and its cards are created once,
// on the first call that finds something pending; after that, calls remove settled cards and
// refresh the heading. The missing layout is the sign that the section has not been built yet.
void CleanupReportView::rebuildDecisions()
{
    const QList<ValidationIssue> &pending = m_state.report()->pendingDecisions;
    if (m_noAmbiguity)
        m_noAmbiguity->setVisible(pending.isEmpty());
    if (!m_decisions->layout()) {
        // With nothing pending, the section is left unbuilt and m_decisionsHeading unset, which is
        // why retranslate() tests the heading before calling here.
        if (pending.isEmpty()) {
            m_decisions->hide();
            return;
        }
        auto *section = new QVBoxLayout(m_decisions);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(4);
        section->addWidget(dividerWithRoom(4, m_decisions));
        auto *heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(new SymbolLabel(QStringLiteral("questionmark.circle.fill"), 13,
                                           StudioColor::StudioWarning, m_decisions));
        m_decisionsHeading = asWritten(QString(), 13, StudioColor::StudioWarning, m_decisions);
        m_decisionsHeading->setWeight(QFont::Bold);
        heading->addWidget(m_decisionsHeading);
        auto *hint = reportLabel("ミスか意図的かを判断してください", 12, StudioColor::StudioTextTertiary, m_decisions);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        heading->addWidget(hint, 1);
        section->addLayout(heading);
        for (const ValidationIssue &issue : pending) {
            auto *card = new CleanupDecisionCard(issue, m_state, m_decisions);
            section->addWidget(card);
        }
    }
    // Settled cards go; the rest keep their place and state.
    QSet<QUuid> open;
    for (const ValidationIssue &issue : pending)
        open.insert(issue.id);
    for (CleanupDecisionCard *card : decisionCards()) {
        if (!open.contains(card->issue().id)) {
            card->hide();
            // Deletion waits for the event loop, because the card may still be inside the click
            // that settled its issue. Taking away the parent drops it from the layout and from
            // decisionCards() at once, so no later call reaches a card that is on its way out.
            card->deleteLater();
            card->setParent(nullptr);
        }
    }
    m_decisions->setVisible(!pending.isEmpty());
    const AppLanguage &language = AppLanguage::shared();
    // Put together from two translated pieces around the number, so the heading is set as finished
    // text; two pending issues read "要確認 — 2 件" in Japanese.
    m_decisionsHeading->setSource(language.localized(QStringLiteral("要確認 — ")) + QString::number(pending.size()) +
                                QStringLiteral(" ") + language.localized(QStringLiteral("件")));
}

// Sets the texts that the view composes itself. The labels created with a lookup key are not
// touched here.
void CleanupReportView::retranslate()
{
    m_totalValue->setSource(
        localizedFormat(QStringLiteral("%d 回"), static_cast<long long>(m_state.report()->totalCount())));
    for (int i = 0; i < m_countLabels.size(); ++i)
        m_countLabels[i]->setSource(localizedCleanupLabel(m_countKeys[i]));
    // Called for the heading's wording; the section already exists by then, so the cards with a
    // pending issue stay as they are.
    if (m_decisionsHeading)
        rebuildDecisions();
}

// Reached through a zero-delay timer after a property change in the model, so the cards look at
// the song once the swap is complete. The timer is tied to this view and does not fire after the
// view is gone.
void CleanupReportView::refreshAvailability()
{
    for (CleanupDecisionCard *card : decisionCards())
        card->refreshAvailability();
}

} // namespace orvel
