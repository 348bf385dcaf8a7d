/*
 * Shows the state last given to setProgress() in three labels and a bar. The values are stored
 * first and refresh() derives every text and colour from them, so a language change can rebuild
 * the panel without the caller reporting again.
 */
#include "synthesis/ui/synthesis_progress_panel.h"

#include "base/app_language.h"
#include "base/ui/studio_label.h"
#include "synthesis/synthesis_progress_text.h"
#include "synthesis/ui/synthesis_progress_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

// The labels and the bar are created without a parent; they become the panel's children through
// the layouts under the column, and are deleted with it.
SynthesisProgressPanel::SynthesisProgressPanel(QWidget *parent)
    : QWidget(parent),
      m_title(new StudioLabel(QString(), StudioLabel::Text::AsWritten, 14, StudioColor::StudioText)),
      m_etaLabel(new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                                 StudioColor::StudioTextTertiary)),
      m_percent(new StudioLabel(QString(), StudioLabel::Text::AsWritten, 20,
                                StudioColor::StudioAccent)),
      m_bar(new SynthesisProgressBar(8, StudioColor::StudioRaised, StudioColor::StudioAccent))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto *row = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_title->setWeight(QFont::Bold);
    lines->addWidget(m_title);
    lines->addWidget(m_etaLabel);
    row->addLayout(lines, 1);
    m_percent->setWeight(QFont::Bold);
    row->addWidget(m_percent, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(m_bar);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &SynthesisProgressPanel::refresh);
    // Fills the labels before the first report: with no stage set, the title is the general
    // running text.
    refresh();
}

void SynthesisProgressPanel::setProgress(double percent, const QString &stage,
                                         std::optional<double> eta, bool completed)
{
    m_progress = percent;
    m_stage = stage;
    m_eta = eta;
    m_completed = completed;
    refresh();
}

void SynthesisProgressPanel::refresh()
{
    const AppLanguage &language = AppLanguage::shared();
    // Both branches set text and colour, so a panel reused after a completed run loses the success
    // colour. Completion takes precedence over any stage still stored.
    if (m_completed) {
        m_title->setSource(language.localized(QStringLiteral("合成完了")));
        m_title->setColorRole(StudioColor::StudioSuccess);
    } else {
        // Only the fallback is looked up here; a stage is shown just as the caller passed it.
        m_title->setSource(m_stage.isEmpty() ? language.localized(QStringLiteral("合成中..."))
                                             : m_stage);
        m_title->setColorRole(StudioColor::StudioText);
    }
    m_etaLabel->setSource(SynthesisProgressText::remaining(m_eta, m_completed));
    m_percent->setSource(SynthesisProgressText::tenthPercent(m_progress));
    // The percentage and the bar share one tone. Completion changes their colour only; the figure
    // and the width follow m_progress.
    const StudioColor tone = m_completed ? StudioColor::StudioSuccess : StudioColor::StudioAccent;
    m_percent->setColorRole(tone);
    m_bar->setFillColor(tone);
    m_bar->setProgress(m_progress);
}

} // namespace orvel
