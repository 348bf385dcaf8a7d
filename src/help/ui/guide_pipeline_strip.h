#pragma once

#include "help/guide_content.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace orvel {

// The stages a synthesis runs through, left to right: each entry a card of
// fixed width (64 scaled by the text size) with its symbol over its label,
// which wraps inside the card, or an arrow between cards. The strip keeps to
// the left of the page.
class GuidePipelineStrip : public QWidget {
    Q_OBJECT

  public:
    explicit GuidePipelineStrip(const QList<GuideBlock::PipelineEntry> &entries,
                                QWidget *parent = nullptr);

    // The entry with this symbol is drawn as an arrow, whatever its label.
    static bool isArrow(const QString &icon);
    // The width of a card's content, before its padding, at the standard size.
    static constexpr double kCardContentWidth = 64;
    static constexpr int kCardPadding = 6;
    static constexpr int kArrowWidth = 18;

    // The width of every card's content now.
    int cardContentWidth() const { return m_contentWidth; }

  private:
    void fitCards();

    QList<QWidget *> m_cardContents; // each card's symbol and label
    int m_contentWidth = 0;
};

} // namespace orvel
