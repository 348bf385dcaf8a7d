/*
 * Shows one diagnosis as a title, an explanation and a numbered list of fixes. The constructor
 * builds the fixed frame with empty labels; setDiagnosis fills it and rebuilds the fix rows,
 * keeping m_fixLabels in step with the labels on screen.
 */
#include "synthesis/ui/diagnosis_panel.h"

#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

DiagnosisPanel::DiagnosisPanel(QWidget *parent)
    : QWidget(parent),
      m_title(new StudioLabel(QString(), StudioLabel::Text::AsWritten, 14, StudioColor::StudioText)),
      m_detail(new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                               StudioColor::StudioTextTertiary)),
      m_fixes(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(
        new SymbolLabel(QStringLiteral("lifepreserver"), 17, StudioColor::StudioWarning));
    m_title->setWeight(QFont::Bold);
    m_title->setWordWrap(true);
    row->addWidget(m_title, 1);
    column->addLayout(row);
    m_detail->setWordWrap(true);
    column->addWidget(m_detail);
    column->addWidget(new StudioDivider);
    auto *howTo = new StudioLabel(QStringLiteral("対処方法"), StudioLabel::Text::LookedUp, 13,
                                  StudioColor::StudioAccent);
    howTo->setWeight(QFont::Bold);
    column->addWidget(howTo);
    m_fixes->setSpacing(8);
    // m_fixes was created without a parent; adding it here hands it to the column.
    column->addLayout(m_fixes);
}

void DiagnosisPanel::setDiagnosis(const Diagnosis &diagnosis)
{
    // An equal diagnosis keeps its labels, and with them any text selected in a fix. Without fix
    // labels the panel is always filled, which covers a first call that equals the default
    // m_diagnosis.
    if (diagnosis == m_diagnosis && !m_fixLabels.isEmpty())
        return;
    m_diagnosis = diagnosis;
    m_title->setSource(diagnosis.title);
    m_detail->setSource(diagnosis.detail);
    // takeAt gives up ownership, so items and widgets are deleted by hand. Each row is a nested
    // layout whose labels belong to the panel, not to the layout: deleting the row alone would
    // leave them on screen.
    while (QLayoutItem *item = m_fixes->takeAt(0)) {
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *cell = inner->takeAt(0)) {
                delete cell->widget();
                delete cell;
            }
        }
        delete item->widget();
        delete item;
    }
    // The old pointers now dangle and must go before new labels are added.
    m_fixLabels.clear();
    for (qsizetype i = 0; i < diagnosis.fixes.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *number = new StudioLabel(QString::number(i + 1) + QLatin1Char('.'),
                                       StudioLabel::Text::AsWritten, 13,
                                       StudioColor::StudioTextFaint);
        row->addWidget(number, 0, Qt::AlignTop);
        auto *fix = new StudioLabel(diagnosis.fixes.at(i), StudioLabel::Text::AsWritten, 13,
                                    StudioColor::StudioText);
        fix->setFamilyHint(QFont::Monospace);
        fix->setWordWrap(true);
        fix->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(fix, 1, Qt::AlignTop);
        m_fixes->addLayout(row);
        m_fixLabels.append(fix);
    }
}

} // namespace orvel
