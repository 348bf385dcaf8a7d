#include "help/ui/row_button.h"

#include "base/ui/studio_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

RowButton::RowButton(std::optional<StudioColor> fill, std::optional<StudioColor> outline,
                     QWidget *parent)
    : QAbstractButton(parent), m_fill(fill), m_outline(outline), m_row(new QHBoxLayout(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

QSize RowButton::sizeHint() const
{
    return m_row->sizeHint();
}

QSize RowButton::minimumSizeHint() const
{
    return m_row->minimumSize();
}

void RowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, 8, 8);
    if (m_fill)
        p.fillPath(shape, StudioLook::color(*m_fill));
    if (m_outline) {
        p.setPen(QPen(StudioLook::color(*m_outline), 1));
        p.drawPath(shape);
    }
    if (isDown())
        p.fillPath(shape, QColor(0, 0, 0, 40));
    if (hasFocus()) {
        p.setPen(QPen(StudioLook::color(StudioColor::StudioAccent), 2));
        p.drawPath(shape);
    }
}

} // namespace orvel
