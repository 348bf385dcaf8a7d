/*
 * Paints a rounded card behind whatever widgets are stacked in its layout. The layout's bottom
 * margin and the painted rectangle both leave out the same strip, so content stays on the card and
 * the shadow has room below it.
 */
#include "base/ui/card_view.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {

namespace {

// Room below the card for its shadow, 2 points down.
constexpr int kShadowRoom = 3;

} // namespace

CardView::CardView(QWidget *content, QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, kShadowRoom);
    m_layout->setSpacing(0);
    if (content)
        addContent(content);
}

void CardView::addContent(QWidget *content)
{
    // Aligned to the top, content keeps its own height and spare room gathers below it, while it
    // still fills the width.
    m_layout->addWidget(content, 0, Qt::AlignTop);
}

void CardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a widget 103 high the card ends at 99.5, the first shadow layer at 101.5 and the wider
    // second one at 102.5, all inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowRoom);
    const auto shape = [](const QRectF &r, double radius) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        return path;
    };
    // A soft shadow: the card's shape, 2 points down, in two fading layers.
    QColor shadow = StudioLook::color(StudioColor::StudioCardShadow);
    p.fillPath(shape(card.translated(0, 2), kCornerRadius), shadow);
    shadow.setAlphaF(shadow.alphaF() * 0.5f);
    p.fillPath(shape(card.adjusted(-1, 1, 1, 3), kCornerRadius + 1), shadow);

    p.fillPath(shape(card, kCornerRadius),
               StudioLook::gradient(StudioGradient::StudioCardGradient, card));
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 0.75));
    // Inset by half the 0.75 pen, so the line's outer edge lies on the card's edge.
    p.drawPath(shape(card.adjusted(0.375, 0.375, -0.375, -0.375), kCornerRadius));

    QLinearGradient light(card.topLeft(), card.bottomLeft());
    light.setColorAt(0, StudioLook::color(StudioColor::StudioControlFill));
    light.setColorAt(0.5, Qt::transparent);
    light.setColorAt(1, Qt::transparent);
    p.setPen(QPen(QBrush(light), 1));
    p.drawPath(shape(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5));
}

} // namespace orvel
