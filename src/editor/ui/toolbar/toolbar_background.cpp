/*
 * Fills the given rectangle in three passes whose order matters, since the highlight and the
 * divider are painted over the gradient.
 */
#include "editor/ui/toolbar/toolbar_background.h"

#include "base/ui/studio_look.h"

#include <QPainter>

namespace orvel {

void paintToolbarBackground(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, StudioLook::gradient(StudioGradient::StudioToolbarGradient, QRectF(rect)));
    constexpr int kBand = 6;
    // The gradient ends after 3 of the band's 6 points; its transparent last stop carries on below
    // that.
    QLinearGradient band(QPointF(rect.left(), rect.top()), QPointF(rect.left(), rect.top() + kBand / 2.0));
    band.setColorAt(0, StudioLook::color(StudioColor::StudioControlFill));
    band.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), kBand), band);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), StudioLook::color(StudioColor::StudioSubtleFill));
}

} // namespace orvel
