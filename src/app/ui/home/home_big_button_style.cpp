/*
 * Animates a brightness offset from the button's pressed and released signals and applies it when
 * the button paints. Each animation step stores the offset in m_change and asks the button to
 * repaint; its paint event then calls paint(), which draws the label directly or by way of a
 * darkened image.
 */
#include "app/ui/home/home_big_button_style.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace orvel {

HomeBigButtonStyle::HomeBigButtonStyle(QAbstractButton *button)
    : QObject(button), m_button(button), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_change = value.toDouble();
        if (m_button)
            m_button->update();
    });
    connect(button, &QAbstractButton::pressed, this, [this] { follow(true); });
    connect(button, &QAbstractButton::released, this, [this] { follow(false); });
}

void HomeBigButtonStyle::follow(bool pressed)
{
    m_animation->stop();
    // Starting from the present offset avoids a jump when the direction turns midway: a release at
    // -0.05 eases from there back to 0.
    m_animation->setStartValue(m_change);
    m_animation->setEndValue(pressed ? kPressedChange : 0.0);
    m_animation->start();
}

void HomeBigButtonStyle::paint(QPainter &painter,
                               const std::function<void(QPainter &)> &paintLabel) const
{
    if (m_change == 0 || !m_button) {
        paintLabel(painter);
        return;
    }
    const qreal ratio = m_button->devicePixelRatioF();
    // The image has device pixels, 800 × 352 for a 400 × 176 button at ratio 2. Setting the ratio
    // lets the label draw in the same logical coordinates as on the widget, and the transparent
    // fill keeps the area outside its shape clear.
    QImage image(m_button->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image's pixels are changed.
        QPainter offscreen(&image);
        offscreen.setRenderHints(painter.renderHints());
        paintLabel(offscreen);
    }
    applyBrightness(image, m_change);
    painter.drawImage(QPointF(0, 0), image);
}

void HomeBigButtonStyle::applyBrightness(QImage &image, double change)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // Premultiplied: the change scales with the pixel's coverage.
            const int delta = int(std::lround(change * a));
            // At -0.08 an opaque pixel loses 20 and one with alpha 128 loses 10. The upper bound
            // is the alpha, since a premultiplied channel may not exceed it.
            auto channel = [&](int c) { return std::clamp(c + delta, 0, a); };
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), a);
        }
    }
}

} // namespace orvel
