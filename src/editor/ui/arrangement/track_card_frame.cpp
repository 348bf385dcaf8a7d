#include "editor/ui/arrangement/track_card_frame.h"

#include "base/ui/studio_look.h"
#include "editor/ui/arrangement/track_header_card.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

TrackCardFrame::TrackCardFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackCardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath card;
    card.addRoundedRect(bounds, TrackHeaderCard::kCornerRadius, TrackHeaderCard::kCornerRadius);
    QPainterPath outside;
    outside.addRect(bounds);
    painter.fillPath(outside.subtracted(card),
                     StudioLook::color(StudioColor::StudioWindowBackground));
    if (selected) {
        QPainterPath border;
        border.addRoundedRect(bounds.adjusted(1, 1, -1, -1), TrackHeaderCard::kCornerRadius - 1,
                              TrackHeaderCard::kCornerRadius - 1);
        painter.strokePath(border, QPen(StudioLook::color(StudioColor::StudioAccent), 2.0));
    }
}

} // namespace orvel
