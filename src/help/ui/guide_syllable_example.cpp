/*
 * Lines up one tile per syllable and puts a wrapping caption below them.
 */
#include "help/ui/guide_syllable_example.h"

#include "base/ui/studio_label.h"
#include "help/ui/guide_rows.h"
#include "help/ui/guide_syllable_tile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

GuideSyllableExample::GuideSyllableExample(const QStringList &syllables, const QString &caption,
                                           QWidget *parent)
    : GuideCard(parent)
{
    setObjectName(QStringLiteral("guideSyllableExample"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // The index is passed on as the tile's position, which decides its width and opacity. The
    // order of the list therefore matters: the fourth entry, index 3, gets the wide, paler tile,
    // and a shorter list has none.
    for (int position = 0; position < syllables.size(); ++position) {
        auto *tile = new GuideSyllableTile(position, syllables[position], this);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        m_tiles.append(tile);
    }
    // Keeps the tiles together at the left when the card is wider than they are.
    row->addStretch(1);
    column->addLayout(row);
    m_caption = GuideRows::wrappingLabel(caption, 12, StudioColor::StudioTextTertiary, this,
                                         "syllableCaption");
    column->addWidget(m_caption);
}

} // namespace orvel
