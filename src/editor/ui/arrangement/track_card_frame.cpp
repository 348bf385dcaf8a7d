/*
 * Draws the finishing layer of a track card: it hides the square corners with the window
 * background colour and strokes the accent border while the card is selected. setSelected changes
 * the flag and asks for a repaint of the band only, and paintEvent skips repaints that miss that
 * band. The corner path is kept between paints and depends on nothing but the widget's size.
 */
#include "editor/ui/arrangement/track_card_frame.h"

#include "base/ui/studio_look.h"
#include "editor/ui/arrangement/track_header_card.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace orvel {

TrackCardFrame::TrackCardFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackCardFrame::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update(band());
}

QRegion TrackCardFrame::band() const
{
    // The border is 2 points wide one point in; along the rounded corners it
    // stays inside the corner's square.
    const QRect all = rect();
    // With the radius of 10 this gives 11. On a card 84 points high the lower squares then start
    // at y = 83 - 11 + 1 = 73, because QRect::bottom() is the last row inside.
    const int corner = int(std::ceil(TrackHeaderCard::kCornerRadius)) + 1;
    QRegion band = QRegion(all).subtracted(QRegion(all.adjusted(3, 3, -3, -3)));
    band += QRect(all.topLeft(), QSize(corner, corner));
    band += QRect(QPoint(all.right() - corner + 1, all.top()), QSize(corner, corner));
    band += QRect(QPoint(all.left(), all.bottom() - corner + 1), QSize(corner, corner));
    band += QRect(QPoint(all.right() - corner + 1, all.bottom() - corner + 1), QSize(corner, corner));
    return band;
}

void TrackCardFrame::paintEvent(QPaintEvent *event)
{
    if (!band().intersects(event->region()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The stored size starts out invalid, so the first paint builds the path.
    if (m_outsideSize != size()) {
        QPainterPath card;
        card.addRoundedRect(bounds, TrackHeaderCard::kCornerRadius, TrackHeaderCard::kCornerRadius);
        QPainterPath outside;
        outside.addRect(bounds);
        m_outside = outside.subtracted(card);
        m_outsideSize = size();
    }
    painter.fillPath(m_outside, StudioLook::color(StudioColor::StudioWindowBackground));
    if (m_selected) {
        QPainterPath border;
        border.addRoundedRect(bounds.adjusted(1, 1, -1, -1), TrackHeaderCard::kCornerRadius - 1,
                              TrackHeaderCard::kCornerRadius - 1);
        painter.strokePath(border, QPen(StudioLook::color(StudioColor::StudioAccent), 2.0));
    }
}

} // namespace orvel
