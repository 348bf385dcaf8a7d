/*
 * Draws a capsule with an arrow symbol and a localized title, sized to its content. The title is
 * looked up from the key at each use, and sizeHint() and paintEvent() share the same font and
 * gaps, so a change to one must be made in the other.
 */
#include "app/ui/home/home_site_pill.h"

#include "app/ui/home/home_pixel_font.h"
#include "base/localized_text.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

// Just the pointer is kept, so the key must outlive the pill, as a string literal does.
HomeSitePill::HomeSitePill(const char *titleKey, QWidget *parent)
    : QAbstractButton(parent), m_key(titleKey)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HomeSitePill::setScale(double s)
{
    m_scale = s;
    updateGeometry();
    update();
}

QSize HomeSitePill::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double symbol = metrics.height();
    // Margin, symbol, gap, text, margin and a spare pixel for rounding. With a font height of 16
    // and a text 70 wide this gives 112 by 26.
    return QSize(homePixels(10 + symbol + 5 + metrics.horizontalAdvance(text()) + 10 + 1),
                 homePixels(metrics.height() + 10));
}

QString HomeSitePill::text() const
{
    return orvel::text(m_key);
}

QFont HomeSitePill::font() const
{
    return homePixelFont(std::max(14 * m_scale, 11.0), QFont::DemiBold);
}

void HomeSitePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, StudioLook::color(StudioColor::StudioRaised));
    const QColor ink = StudioLook::color(StudioColor::StudioTextSecondary);
    const QFont f = font();
    // Drawn a little smaller than the text's height, though the title still starts after the full
    // height that sizeHint() reserves.
    const double symbol = QFontMetricsF(f).height() * 0.85;
    const qreal ratio = devicePixelRatioF();
    const QPixmap arrow = studioSymbol(QStringLiteral("arrow.up.right.square"), ink, symbol, ratio);
    // The pixmap's height is in device pixels; dividing by the ratio gives the logical height
    // needed for centring.
    painter.drawPixmap(QPointF(10, (area.height() - arrow.height() / ratio) / 2), arrow);
    painter.setFont(f);
    painter.setPen(ink);
    painter.drawText(area.adjusted(10 + QFontMetricsF(f).height() + 5, 0, -10, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace orvel
