/*
 * Draws the logo picture in a widget of fixed size, over a shadow built from stacked translucent
 * shapes. The size and the contents margins are set together, in the constructor and again when
 * the accent is switched, because painting takes the picture's corner from contentsRect();
 * changing one without the other would put the picture off its place.
 */
#include "app/ui/orvel_logo.h"

#include "base/ui/studio_symbol.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

OrvelLogo::OrvelLogo(double size, QWidget *parent) : QWidget(parent), m_size(size)
{
    // The shadow needs room below and around the picture.
    const int room = int(std::ceil(shadowRadius() + shadowOffset()));
    // Size 64 gives a radius of 6.4 and an offset of 2.56, so room is 9 and the widget 82 square.
    setFixedSize(int(std::ceil(size)) + 2 * room, int(std::ceil(size)) + 2 * room);
    setContentsMargins(room, room, room, room);
}

void OrvelLogo::setShowsAccent(bool shows)
{
    m_showsAccent = shows;
    const int room = shows ? int(std::ceil(shadowRadius() + shadowOffset())) : 0;
    setFixedSize(int(std::ceil(m_size)) + 2 * room, int(std::ceil(m_size)) + 2 * room);
    setContentsMargins(room, room, room, room);
    update();
}

void OrvelLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture(contentsRect().topLeft(), QSizeF(m_size, m_size));
    // The artwork's rounded square leaves 1/16 of the frame free on each side.
    const QRectF artwork = picture.adjusted(m_size / 16, m_size / 16, -m_size / 16, -m_size / 16);
    // The shadow as fading rings of the logo's rounded square.
    const double radius = m_showsAccent ? shadowRadius() : 0;
    const int steps = std::max(1, int(std::ceil(radius)));
    for (int i = m_showsAccent ? steps : 0; i >= 1; --i) {
        const double grow = radius * i / steps;
        QPainterPath ring;
        const QRectF r = artwork.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2)
                             .translated(0, shadowOffset());
        ring.addRoundedRect(r, m_size * 0.2, m_size * 0.2);
        // The rings overlap, so their alphas build up toward the logo: at size 64 there are 7
        // rings of alpha 5 (89.25 / 8 / 2, cut to an integer).
        p.fillPath(ring, QColor(0, 0, 0, int(0.35 * 255 / (steps + 1) / 2)));
    }
    p.drawPixmap(picture, studioPicture(QStringLiteral("OrvelLogo"), m_size, devicePixelRatioF()),
                 QRectF());
}

} // namespace orvel
