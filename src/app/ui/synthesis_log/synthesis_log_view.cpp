/*
 * Shows the synthesis run held in the application state and follows that state's change signals.
 * Progress, stage and cancel changes update the status widgets at once, while new log lines and a
 * changed configuration wait for one queued refresh per event-loop turn. That refresh feeds the
 * new lines to the diagnosis findings and the whole log to the list model, then works out the
 * diagnosis again from the findings. The widgets are built once in the constructor and afterwards
 * only shown, hidden or refilled.
 */
#include "app/ui/synthesis_log/synthesis_log_view.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/scaled_font.h"
#include "base/ui/section_header.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "synthesis/diagnosis.h"
#include "synthesis/ui/diagnosis_panel.h"
#include "synthesis/ui/synthesis_progress_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvel {

SynthesisLogView::SynthesisLogView(AppState &state, QWidget *parent,
                                   SynthesisLogPanel::Scheduler schedule)
    : QWidget(parent), m_state(state)
{
    // Runs before the panel is built, so that the model and the findings already hold any lines
    // printed before this view was made.
    takeInLog();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *section = new SectionHeader(text("合成の記録"), QStringLiteral("list.bullet.rectangle"));
    header->addWidget(section);
    header->addStretch();
    m_autoPlay = new QCheckBox;
    m_autoPlay->setFont(scaledFont(13));
    m_autoPlay->setChecked(state.autoPlayAfterSynthesis());
    connect(m_autoPlay, &QCheckBox::toggled, this,
            [this](bool on) { m_state.setAutoPlayAfterSynthesis(on); });
    header->addWidget(m_autoPlay);
    column->addLayout(header);

    m_running = new QWidget;
    auto *running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(8);
    m_progress = new SynthesisProgressPanel;
    running->addWidget(m_progress);
    m_stop = new StudioButton(text("合成を中止"), StudioButton::Kind::PrimaryDestructive);
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        // A copy: the run may clear its cancel while it runs.
        const std::function<void()> cancel = m_state.cancelSynthesis();
        if (cancel)
            cancel();
    });
    running->addWidget(m_stop, 0, Qt::AlignRight);
    column->addWidget(m_running);

    m_hint = new StudioLabel(
        QStringLiteral(
            "合成はメニュー「ミックスダウン」か、エディタ上帯の［ミックスダウン ▾］から始めます。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_warning = new StudioLabel(
        QStringLiteral("最後の合成は終わっていません（失敗か中止）。下の記録をご確認ください。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioWarning);
    m_warning->setWeight(QFont::Bold);
    m_warning->setWordWrap(true);
    column->addWidget(m_warning);

    m_diagnosis = new DiagnosisPanel;
    column->addWidget(m_diagnosis);

    m_log = new SynthesisLogPanel(m_model, nullptr, std::move(schedule));
    column->addWidget(m_log, 1);
    m_noLogRoom = new QWidget;
    auto *room = new QVBoxLayout(m_noLogRoom);
    room->setContentsMargins(0, 0, 0, 0);
    m_noLog = new StudioLabel(QStringLiteral("記録はまだありません。"), StudioLabel::Text::LookedUp,
                              13, StudioColor::StudioTextFaint);
    room->addWidget(m_noLog, 0, Qt::AlignLeft | Qt::AlignTop);
    room->addStretch();
    column->addWidget(m_noLogRoom, 1);

    connect(&state, &AppState::propertyChanged, this,
            [this](AppState::Property p) { stateChanged(int(p)); });
    auto relabel = [this, section] {
        section->titleLabel()->setSource(text("合成の記録"));
        m_autoPlay->setText(text("合成後に自動再生"));
        m_stop->setText(text("合成を中止"));
        refreshStatus();
        // With no log change pending, the queued turn only works out the diagnosis again, so that
        // its panel is filled anew after the language change.
        scheduleTurn();
    };
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, relabel);
    m_autoPlay->setText(text("合成後に自動再生"));
    // The checkbox takes its text colour from its palette, which holds a copy, so the copy is
    // renewed on each appearance change; update() repaints the view's own background.
    auto recolour = [this] {
        QPalette p = m_autoPlay->palette();
        p.setColor(QPalette::WindowText, StudioLook::color(StudioColor::StudioTextTertiary));
        m_autoPlay->setPalette(p);
        update();
    };
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, recolour);
    recolour();
    refreshStatus();
    refreshLog();
    refreshDiagnosis();
}

// The property arrives as an int because the header only forward-declares AppState and so cannot
// name the enum nested in it.
void SynthesisLogView::stateChanged(int property)
{
    using P = AppState::Property;
    switch (P(property)) {
    case P::isSynthesizing:
    case P::synthesisProgress:
    case P::synthesisStage:
    case P::synthesisETA:
    case P::cancelSynthesis:
    case P::lastSynthesisSucceeded:
        refreshStatus();
        break;
    case P::synthesisLog:
        // A run prints lines by the thousand in one turn: the list takes
        // them in once for the turn.
        m_logPending = true;
        scheduleTurn();
        break;
    case P::autoPlayAfterSynthesis:
        // The box and the state write to each other: a click sets the state, whose signal comes
        // back here. The comparison ends that circle, since the two then agree.
        if (m_autoPlay->isChecked() != m_state.autoPlayAfterSynthesis())
            m_autoPlay->setChecked(m_state.autoPlayAfterSynthesis());
        break;
    case P::config:
        scheduleTurn(); // the fixes name the NEUTRINO folder
        break;
    default:
        break;
    }
}

void SynthesisLogView::refreshStatus()
{
    const bool running = m_state.isSynthesizing();
    const bool empty = m_state.synthesisLog().isEmpty();
    // A finished run counts as completed only when it succeeded: progress
    // read from the console can reach 100 % before a later stage fails.
    const bool succeeded = m_state.lastSynthesisSucceeded() == true;
    // During a run the progress and the stop button show. After it, an empty log gives the hint,
    // lines with a success give the full bar without the button, and lines without a success give
    // the warning alone.
    const bool completed = !running && !empty && succeeded;
    m_running->setVisible(running || completed);
    m_stop->setVisible(running);
    // A run that offers no cancel action keeps the button in view but greyed out.
    m_stop->setEnabled(bool(m_state.cancelSynthesis()));
    m_hint->setVisible(!running && empty);
    m_warning->setVisible(!running && !empty && !succeeded);
    if (running) {
        m_progress->setProgress(m_state.synthesisProgress(), m_state.synthesisStage(),
                                m_state.synthesisETA(), false);
    } else if (completed) {
        m_progress->setProgress(100, m_state.synthesisStage(), std::nullopt, true);
    }
}

// The list and the empty note have the same stretch in the column, so exactly one of them is
// visible and takes the remaining height.
void SynthesisLogView::refreshLog()
{
    const bool hasLines = !m_state.synthesisLog().isEmpty();
    m_log->setVisible(hasLines);
    m_noLogRoom->setVisible(!hasLines);
}

// However many changes ask for it, one refresh is queued at a time. The flag is cleared as the
// refresh starts, so a change made during it queues another.
void SynthesisLogView::scheduleTurn()
{
    if (m_turnPending)
        return;
    m_turnPending = true;
    QPointer<SynthesisLogView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->refreshTurn();
        },
        Qt::QueuedConnection);
}

// The identity tells a log that has grown from a new one. A new log replaces the findings; a grown
// one only adds to them, which spares reading thousands of old lines again.
void SynthesisLogView::takeInLog()
{
    const BoundedSynthesisLog &log = m_state.boundedSynthesisLog();
    const QStringList &lines = log.lines();
    if (log.identity() != m_findingsLog) {
        m_findings = Diagnosis::LogFindings::of(lines);
    } else {
        // The lines that came since are the last ones. Those a long run left
        // out of the log since keep what they told the diagnosis.
        const qsizetype fresh =
            static_cast<qsizetype>(std::min<int64_t>(log.taken() - m_findingsTaken, lines.size()));
        // taken() counts every line ever received, while lines() may hold fewer. With 1200 taken,
        // 1150 of them already read and 1000 lines held, fresh is 50 and rows 950 to 999 are
        // added. The minimum above keeps the first row from going below 0.
        for (qsizetype row = lines.size() - fresh; row < lines.size(); ++row)
            m_findings.add(lines.at(row));
    }
    m_findingsLog = log.identity();
    m_findingsTaken = log.taken();
    m_model.setLines(lines);
}

void SynthesisLogView::refreshTurn()
{
    m_turnPending = false;
    // Reads and clears the flag in one step. A turn queued by the configuration or the language
    // skips the log and redoes the diagnosis alone. The status is refreshed too, because it
    // depends on whether the log is empty.
    if (std::exchange(m_logPending, false)) {
        takeInLog();
        refreshStatus();
        refreshLog();
    }
    refreshDiagnosis();
}

void SynthesisLogView::refreshDiagnosis()
{
    ++m_diagnosisRuns;
    const std::optional<Diagnosis> found =
        Diagnosis::fromFindings(m_findings, m_state.config().neutrinoDirectory);
    if (found)
        m_diagnosis->setDiagnosis(*found);
    // When no known failure is found, the panel keeps its last content but is hidden.
    m_diagnosis->setVisible(found.has_value());
}

void SynthesisLogView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

} // namespace orvel
