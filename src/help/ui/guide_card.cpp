/*
 * Passes a fixed look to RoundedBox and adds no behaviour of its own.
 */
#include "help/ui/guide_card.h"

namespace orvel {

GuideCard::GuideCard(QWidget *parent)
    : RoundedBox(8, StudioColor::StudioPanel, 1.0,
                 RoundedBox::Outline{StudioColor::StudioHairline, 1.0, 1.0}, parent)
{
}

} // namespace orvel
