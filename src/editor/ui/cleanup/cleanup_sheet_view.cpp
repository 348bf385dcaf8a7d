/*
 * Builds the contents of the clean-up window and keeps them in step with one CleanupSheetState.
 * The constructor stacks the header, a scrolling body and the footer, then listens to the state:
 * progress signals lead to showProgress, and a finished report leads to showReport, which swaps
 * the options for the report. Both end up in refreshFooter, which derives the footer's look from
 * the state's phase alone. Pressing apply goes straight to the state's requestRun, while the
 * closing buttons call the function given by the owner.
 */
#include "editor/ui/cleanup/cleanup_sheet_view.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/ui/cleanup/cleanup_options_view.h"
#include "editor/ui/toolbar/filled_panel.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// QProgressBar counts in whole numbers, so the fraction from the state is spread over this many
// steps: 0.4567 becomes step 456.
constexpr int kProgressSteps = 1000;

StudioLabel *sheetLabel(const char *key, double size, StudioColor color, QWidget *parent)
{
    return new StudioLabel(QString::fromUtf8(key), StudioLabel::Text::LookedUp, size, color, parent);
}

} // namespace

// The order matters: the footer's widgets must exist before refreshFooter touches them, and the
// options must be in the body before a report can replace them.
CleanupSheetView::CleanupSheetView(CleanupSheetState *state, std::function<void()> onClose,
                                   CleanupReportView::Jump jump, QWidget *parent)
    : QWidget(parent), m_state(state), m_onClose(std::move(onClose)), m_jump(std::move(jump))
{
    // The view becomes the state's parent, so deleting the view deletes the state too, and m_state
    // stays valid for the view's whole life.
    state->setParent(this);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto *body = new QWidget;
    m_bodyColumn = new QVBoxLayout(body);
    m_bodyColumn->setContentsMargins(16, 16, 16, 16);
    m_bodyColumn->setSpacing(12);
    m_options = new CleanupOptionsView(*state, body);
    m_bodyColumn->addWidget(m_options);
    // The stretch takes up the spare height below the content. It must stay last in the column, or
    // the options and the report would no longer sit at the top.
    m_bodyColumn->addStretch(1);
    auto *scroll = new ScrollMoreBelow(body, std::nullopt, StudioColor::StudioWindowBackground, this);
    column->addWidget(scroll, 1);
    column->addWidget(buildFooter());

    connect(state, &CleanupSheetState::progressChanged, this, &CleanupSheetView::showProgress);
    connect(state, &CleanupSheetState::reportChanged, this, &CleanupSheetView::showReport);
    // Texts that the footer looks up itself are set again when the language changes, which is why
    // refreshFooter sets every one of them.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &CleanupSheetView::refreshFooter);
    refreshFooter();
}

QWidget *CleanupSheetView::buildHeader()
{
    auto *header = new FilledPanel(StudioColor::StudioRaised);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("wand.and.sparkles"), 20, StudioColor::StudioAccent, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto *title = sheetLabel("歌詞と音符を自動で直す", 15, StudioColor::StudioText, header);
    title->setWeight(QFont::DemiBold);
    titles->addWidget(title);
    auto *subtitle = sheetLabel("ほかのソフトから読み込んだ歌詞と音符を、NEUTRINO で歌える形に直します", 12,
                              StudioColor::StudioTextSecondary, header);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    // The titles get all the spare width, which pushes the close button to the right edge.
    row->addLayout(titles, 1);
    m_headerClose = new StudioSymbolButton(QStringLiteral("xmark"), StudioButton::Kind::FullHit, header);
    m_headerClose->setSymbolColor(StudioColor::StudioTextSecondary);
    m_headerClose->setAccessibleName(text("閉じる"));
    connect(m_headerClose, &QAbstractButton::clicked, this, [this] {
        // An empty std::function throws when called, so each closing button checks it first.
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(m_headerClose);

    // The holder joins the panel and its divider into one widget without a gap, so the constructor
    // can add the header as a single row.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new StudioDivider(holder));
    return holder;
}

// Creates all the widgets for all phases at once. Nothing is chosen here; refreshFooter shows and
// hides them afterwards.
QWidget *CleanupSheetView::buildFooter()
{
    auto *footer = new FilledPanel(StudioColor::StudioPanel);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(8);

    // Starts empty because the wording depends on the phase; refreshFooter fills it in.
    m_note = new StudioLabel(QString(), StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextSecondary, footer);
    m_note->setWordWrap(true);
    column->addWidget(m_note);

    // The stage line and the bar share one parent, so a single setVisible switches both, and its
    // visibility tells showProgress whether they were already on screen.
    m_running = new QWidget(footer);
    auto *running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(4);
    m_stage = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextSecondary,
                              m_running);
    running->addWidget(m_stage);
    m_progress = new QProgressBar(m_running);
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    running->addWidget(m_progress);
    column->addWidget(m_running);

    auto *buttons = new QHBoxLayout;
    m_cancel = new StudioButton(text("キャンセル"), StudioButton::Kind::Standard, footer);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    buttons->addWidget(m_cancel);
    // Keeps cancel at the left edge and pushes apply and close to the right. Those two are never
    // shown together, so they take the same place.
    buttons->addStretch(1);
    m_apply = new StudioSymbolButton(QStringLiteral("wand.and.sparkles"), StudioButton::Kind::Primary, footer);
    connect(m_apply, &QAbstractButton::clicked, m_state, &CleanupSheetState::requestRun);
    buttons->addWidget(m_apply);
    m_close = new StudioButton(text("閉じる"), StudioButton::Kind::Standard, footer);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    buttons->addWidget(m_close);
    column->addLayout(buttons);

    auto *holder = new QWidget;
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new StudioDivider(holder));
    outer->addWidget(footer);
    return holder;
}

// Can be called at any time and any number of times, since it reads everything from the current
// phase. While running, the note gives way to the progress row, and cancel and apply stay visible
// but disabled. Once reported, only the note and the close button remain. In any other phase the
// note, cancel and apply are shown, with both buttons enabled.
void CleanupSheetView::refreshFooter()
{
    const CleanupSheetState::Phase phase = m_state->phase();
    const bool running = phase == CleanupSheetState::Phase::running;
    const bool reported = phase == CleanupSheetState::Phase::reported;
    m_note->setSource(reported ? QStringLiteral("閉じても、直した所はそのままです。戻す時は、取り消し（Ctrl+Z）を押します。")
                               : QStringLiteral("ミュートしていないトラックの歌詞と音符、曲全体のテンポと拍子に効きます。"
                                                "変えた所は適用の後に一覧で見られます。適用の後も、取り消し（Ctrl+Z）"
                                                "を重ねれば元に戻せます。戻せるのは 100 回前までです。"));
    m_note->setVisible(!running);
    m_running->setVisible(running);
    m_cancel->setVisible(!reported);
    m_cancel->setEnabled(!running);
    m_apply->setVisible(!reported);
    m_apply->setEnabled(!running);
    m_apply->setLabelText(running ? text("実行中...") : text("適用"));
    m_close->setVisible(reported);
    m_cancel->setText(text("キャンセル"));
    m_close->setText(text("閉じる"));
}

void CleanupSheetView::showProgress()
{
    // Must be read before refreshFooter, which may reveal the row. The call that first reveals it
    // leaves the painting to the event loop; later calls paint at once.
    const bool wasRunning = m_running->isVisible();
    refreshFooter();
    m_stage->setText(m_state->currentStage());
    // The clamp keeps the value inside the bar's range: 0.25 gives 250, and 1.2 gives 1000.
    m_progress->setValue(static_cast<int>(std::clamp(m_state->progress(), 0.0, 1.0) * kProgressSteps));
    // The run holds the main thread until it returns, so the stage line and
    // bar are painted here and now; no event is handled meanwhile, so no
    // click reaches the window during the run.
    if (wasRunning && m_running->isVisible()) {
        // repaint() draws before it returns, whereas update() would only queue the drawing for the
        // event loop.
        m_stage->repaint();
        m_progress->repaint();
    }
}

void CleanupSheetView::showReport()
{
    // The swap happens once per view. A repeated signal, or one without a report, changes nothing,
    // so m_options is still set when the lines below use it.
    if (m_report || !m_state->report())
        return;
    // deleteLater waits for the event loop, so the options are hidden first; otherwise they would
    // show together with the report until then. Clearing the pointer keeps optionsView() from
    // returning a widget about to be deleted.
    m_options->hide();
    m_options->deleteLater();
    m_options = nullptr;
    m_report = new CleanupReportView(*m_state, m_jump);
    // Index 0 puts the report above the stretch, and the layout gives it the body as its parent.
    m_bodyColumn->insertWidget(0, m_report);
    refreshFooter();
}

void CleanupSheetView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioWindowBackground));
}

} // namespace orvel
