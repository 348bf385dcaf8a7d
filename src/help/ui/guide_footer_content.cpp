/*
 * Fills the footer's layout from top to bottom with a rule, the studio's credit and the tagline.
 * The widgets are created without a parent: they pass to the widget that carries the layout, so
 * footerRows has to be installed on one for them to be shown in it and deleted with it.
 */
#include "help/ui/guide_footer_content.h"

#include "base/ui/studio_credit_view.h"
#include "base/ui/studio_label.h"
#include "help/ui/rounded_box.h"

#include <QVBoxLayout>

namespace orvel::GuideFooterContent {

QString tagline()
{
    return QStringLiteral("Orvel — Singing voice synthesis powered by NEUTRINO");
}

void addTo(QVBoxLayout *footerRows)
{
    // With no corner radius and a fixed height of 1, the box becomes a plain line.
    auto *rule = new RoundedBox(0, StudioColor::StudioSubtleFill);
    rule->setObjectName(QStringLiteral("guideFooterRule"));
    rule->setFixedHeight(1);
    rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    footerRows->addWidget(rule);

    auto *credit = new StudioCreditView(kLogoSize, true);
    credit->setObjectName(QStringLiteral("guideFooterCredit"));
    footerRows->addWidget(credit);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto *label = new StudioLabel(tagline(), StudioLabel::Text::AsWritten, 12,
                                  StudioColor::StudioTextTertiary);
    label->setObjectName(QStringLiteral("guideFooterTagline"));
    label->setAlignment(Qt::AlignHCenter);
    lines->addWidget(label, 0, Qt::AlignHCenter);
    footerRows->addLayout(lines);
}

} // namespace orvel::GuideFooterContent
