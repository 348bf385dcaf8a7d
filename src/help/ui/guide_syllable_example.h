#pragma once

#include "help/ui/guide_card.h"

#include <QList>
#include <QStringList>

namespace orvel {

class GuideSyllableTile;
class StudioLabel;

// The lyrics section's example of a word split over notes: a row of
// syllable tiles standing at the left, over a caption, in a card.
class GuideSyllableExample : public GuideCard {
    Q_OBJECT

  public:
    GuideSyllableExample(const QStringList &syllables, const QString &caption,
                         QWidget *parent = nullptr);

    QList<GuideSyllableTile *> tiles() const { return m_tiles; }
    StudioLabel *caption() const { return m_caption; }

  private:
    QList<GuideSyllableTile *> m_tiles;
    StudioLabel *m_caption = nullptr;
};

} // namespace orvel
