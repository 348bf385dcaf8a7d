/*
 * Paints a syllable on a rounded tile whose width and opacity follow from its position. Font and
 * colours are fetched anew at each paint, so a change of text size or appearance needs only a
 * repaint.
 */
#include "help/ui/guide_syllable_tile.h"

#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

GuideSyllableTile::GuideSyllableTile(int position, const QString &character, QWidget *parent)
    : QWidget(parent), m_position(position), m_character(character)
{
    setObjectName(QStringLiteral("syllableTile"));
    // The size does not depend on the text size, which is why the connections below call update
    // and not updateGeometry.
    setFixedSize(widthAt(position), kHeight);
    setAccessibleName(character);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, qOverload<>(&QWidget::update));
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            qOverload<>(&QWidget::update));
}

QFont GuideSyllableTile::characterFont() const
{
    QFont font = scaledFont(kCharacterSize, this->font());
    font.setBold(true);
    return font;
}

void GuideSyllableTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, 4, 4);
    QColor fill = StudioLook::color(StudioColor::StudioAccent);
    // Multiplies the colour's own alpha instead of replacing it: an opaque accent becomes 0.55 at
    // position 3.
    fill.setAlphaF(float(fill.alphaF() * fillOpacityAt(m_position)));
    p.fillPath(shape, fill);
    // A stroke lies half on each side of its path. Moving the path in by 0.375 keeps the whole
    // 0.75 line inside the tile, and the radius shrinks by the same amount to stay parallel to the
    // edge.
    const double inset = 0.75 / 2;
    p.setPen(QPen(QColor(255, 255, 255, 64), 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), 4 - inset, 4 - inset);
    p.setFont(characterFont());
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignCenter, m_character);
}

} // namespace orvel
