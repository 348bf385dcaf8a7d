#pragma once

#include <QString>

class QVBoxLayout;

namespace orvel {

// What the guide's footer shows below the last section: a hairline rule
// across the column, the studio's credit centred with a 30-point logo, and
// the product's tagline, which is English in every language.
namespace GuideFooterContent {

inline constexpr double kLogoSize = 30;

QString tagline();

// Adds the three rows to the footer's frame.
void addTo(QVBoxLayout *footerRows);

} // namespace GuideFooterContent

} // namespace orvel
