#pragma once

#include "help/guide_content.h"

#include "help/ui/guide_card.h"

namespace orvel {

class GuideIssuePreviewRow;

// A small picture of the issues window: its sample rows on a card. It shows
// fixed texts and is tied to no song.
class GuideIssuesPreview : public GuideCard {
    Q_OBJECT

  public:
    explicit GuideIssuesPreview(const QList<GuideBlock::IssueSample> &samples,
                                QWidget *parent = nullptr);

    QList<GuideIssuePreviewRow *> rows() const { return m_rows; }

  private:
    QList<GuideIssuePreviewRow *> m_rows;
};

} // namespace orvel
