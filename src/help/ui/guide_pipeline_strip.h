#pragma once

#include "help/guide_content.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace orvel {

// The stages a synthesis runs through, left to right: each entry a card of
// fixed width with its symbol over its label (which wraps inside the card),
// or an arrow between cards. The strip keeps to the left of the page.
//
// All cards share one width: the standard 64 scaled by the text size, or,
// when a line of some label is wider, that line's width up to one and a
// half times the standard, so that a short word such as "MusicXML" is not
// broken or cut at this system's font sizes. Longer lines wrap inside.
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
    static constexpr double kMostWidening = 1.5;

    // The width of every card's content now.
    int cardContentWidth() const { return m_contentWidth; }

  private:
    void fitCards();

    QList<QWidget *> m_cardContents; // each card's symbol and label
    QList<QLabel *> m_labels;
    int m_contentWidth = 0;
};

} // namespace orvel
