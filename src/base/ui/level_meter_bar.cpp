/*
 * Paints a capsule-shaped level bar from a stored level, axis and tick list. The setters store
 * their value and schedule a repaint; paintEvent then works out the geometry afresh from the
 * widget's current size through the static fillRect and tickLine, which need no instance. The
 * stored level stays as given and is clamped only when fillRect runs.
 */
#include "base/ui/level_meter_bar.h"

#include "base/color_functions.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

LevelMeterBar::LevelMeterBar(Qt::Orientation axis, QWidget *parent) : QWidget(parent), m_axis(axis)
{
}

void LevelMeterBar::setLevel(double level)
{
    // An unchanged level costs no repaint. NaN never equals itself, so it repaints at each call
    // and is drawn as an empty bar.
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void LevelMeterBar::setAxis(Qt::Orientation axis)
{
    m_axis = axis;
    updateGeometry();
    update();
}

void LevelMeterBar::setTicks(const QList<double> &ticks)
{
    m_ticks = ticks;
    update();
}

double LevelMeterBar::clampedLevel(double level)
{
    const double v = level >= 0 ? level : 0; // NaN fails the comparison too
    return std::min(v, 1.0);
}

QRectF LevelMeterBar::fillRect(const QSizeF &size, Qt::Orientation axis, double level)
{
    const double v = clampedLevel(level);
    if (axis == Qt::Horizontal)
        return {0, 0, std::max(0.0, size.width() * v), size.height()};
    // Widget y grows downwards, so a vertical fill is measured up from the bottom: height 120 at
    // level 0.25 gives length 30 and top 90.
    const double length = std::max(0.0, size.height() * v);
    return {0, size.height() - length, size.width(), length};
}

QLineF LevelMeterBar::tickLine(const QSizeF &size, Qt::Orientation axis, double t)
{
    if (axis == Qt::Horizontal) {
        const double x = size.width() * t;
        return {x, 0, x, size.height()};
    }
    const double y = size.height() - size.height() * t;
    return {0, y, size.width(), y};
}

const QList<QColor> &LevelMeterBar::meterColors()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (const char *hex : {"3CCB6E", "8FD24D", "E8D44D", "E2554F"})
            list.append(colorFromHex(chromaScaledHex(QString::fromLatin1(hex), 0.5)));
        return list;
    }();
    return colors;
}

QSize LevelMeterBar::sizeHint() const
{
    return m_axis == Qt::Horizontal ? QSize(120, 6) : QSize(6, 120);
}

void LevelMeterBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = QSizeF(this->size());
    const QRectF bounds(QPointF(0, 0), size);
    const double radius = std::min(size.width(), size.height()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    // A low level makes the fill narrower than the bar is thick, say 3 by 6 with radius 1.5, and
    // its corners would poke out of the capsule's round end without this clip. Ticks near the ends
    // are cut the same way.
    p.setClipPath(capsule);

    p.fillPath(capsule, StudioLook::color(StudioColor::StudioInset));

    const QRectF fill = fillRect(size, m_axis, m_level);
    if (fill.width() > 0 && fill.height() > 0) {
        // The gradient spans the fill, so its tip always shows the last colour.
        QLinearGradient g = m_axis == Qt::Horizontal
                                ? QLinearGradient(fill.topLeft(), fill.topRight())
                                : QLinearGradient(fill.bottomLeft(), fill.topLeft());
        const QList<QColor> &colors = meterColors();
        // Four colours land at 0, 1/3, 2/3 and 1; the division needs a list of at least two.
        for (qsizetype i = 0; i < colors.size(); ++i)
            g.setColorAt(double(i) / double(colors.size() - 1), colors.at(i));
        const double fillRadius = std::min(fill.width(), fill.height()) / 2;
        QPainterPath fillShape;
        fillShape.addRoundedRect(fill, fillRadius, fillRadius);
        p.fillPath(fillShape, g);
    }

    p.setPen(QPen(StudioLook::color(StudioColor::StudioShadowStrong), 1));
    for (double t : m_ticks)
        p.drawLine(tickLine(size, m_axis, t));

    p.setClipping(false);
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 0.75));
    p.setBrush(Qt::NoBrush);
    // Inset by half the 0.75 pen, so the stroke's outer edge meets the widget's edge.
    const QRectF inner = bounds.adjusted(0.375, 0.375, -0.375, -0.375);
    const double innerRadius = std::min(inner.width(), inner.height()) / 2;
    p.drawRoundedRect(inner, innerRadius, innerRadius);
}

} // namespace orvel
