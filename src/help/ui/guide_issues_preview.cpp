/*
 * Stacks one GuideIssuePreviewRow per sample on a card, in the order given. The rows are children
 * of the card, which deletes them; m_rows just refers to them for rows(). An empty list leaves a
 * card with nothing inside its margins.
 */
#include "help/ui/guide_issues_preview.h"

#include "help/ui/guide_issue_preview_row.h"

#include <QVBoxLayout>

namespace orvel {

GuideIssuesPreview::GuideIssuesPreview(const QList<GuideBlock::IssueSample> &samples,
                                       QWidget *parent)
    : GuideCard(parent)
{
    setObjectName(QStringLiteral("guideIssuesPreview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(7);
    for (const GuideBlock::IssueSample &sample : samples) {
        auto *row = new GuideIssuePreviewRow(sample.icon, sample.tint, sample.place,
                                             sample.message, this);
        column->addWidget(row);
        m_rows.append(row);
    }
}

} // namespace orvel
