/*
 * Paints a coloured strip with the product name and, dimmer beside it, the version, sized by a
 * scale factor with lower limits that keep it readable when small.
 */
#include "app/ui/home/home_footer.h"

#include "app/app_version.h"
#include "app/ui/home/home_pixel_font.h"
#include "base/color_functions.h"
#include "base/ui/hex_color.h"

#include <QPainter>

#include <algorithm>

namespace orvel {

HomeFooter::HomeFooter(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeFooter::setScale(double s)
{
    m_scale = s;
    // At scale 0.5 the computed 29 is raised to 30.
    setFixedHeight(homePixels(std::max(58 * s, 30.0)));
    update();
}

void HomeFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorFromHex(chromaScaledHex(QStringLiteral("#4A72C8"), 0.5)));
    QFont name = homePixelFont(std::max(20 * m_scale, 10.0), QFont::DemiBold);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    // Copied after the letter spacing is set, so both parts share size and spacing and differ in
    // weight.
    QFont version = name;
    version.setWeight(QFont::Normal);
    const QString product = QStringLiteral("Orvel");
    const QString rest = QStringLiteral("  ") + AppVersion::appVersionString();
    const double left = 38 * m_scale;
    const QFontMetricsF metrics(name);
    // Centres the text by its font metrics: height 58, ascent 20 and descent 6 put the baseline at
    // 36, with 16 clear above and below.
    const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(Qt::white);
    painter.setFont(name);
    painter.drawText(QPointF(left, baseline), product);
    QColor dim(Qt::white);
    dim.setAlphaF(0.72);
    painter.setPen(dim);
    painter.setFont(version);
    // Starts where the name ends, measured in the name's font; the two leading spaces of the text
    // form the gap.
    painter.drawText(QPointF(left + metrics.horizontalAdvance(product), baseline), rest);
}

} // namespace orvel
