/*
 * Puts a StudioCreditView inside a RoundedBox; the view is a child of the card and is deleted with
 * it, so credit() shouldn't be kept beyond the card.
 */
#include "help/ui/guide_credit_card.h"

#include "base/ui/studio_credit_view.h"

#include <QVBoxLayout>

namespace orvel {

GuideCreditCard::GuideCreditCard(QWidget *parent)
    : RoundedBox(6, StudioColor::StudioRaised, 1.0, {}, parent)
{
    setObjectName(QStringLiteral("guideCreditCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_credit = new StudioCreditView(kLogoSize, false, this);
    layout->addWidget(m_credit);
}

} // namespace orvel
