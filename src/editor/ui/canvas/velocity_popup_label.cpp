/*
 * Paints a dark, see-through bubble around "vel" and the current number, measuring itself from
 * that text so that a new value, a new text scale or a new placement resizes it.
 */
#include "editor/ui/canvas/velocity_popup_label.h"

#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

namespace {

// Used both to measure the bubble and to inset the text when painting; if the two differed, the
// text would no longer fit.
constexpr double kPadX = 7.0;
constexpr double kPadY = 3.0;

} // namespace

VelocityPopupLabel::VelocityPopupLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Leaves the corners outside the rounded shape transparent.
    setAttribute(Qt::WA_TranslucentBackground);
    followTextScale(this);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { adjustSize(); });
}

QFont VelocityPopupLabel::labelFont() const
{
    QFont font = scaledFont(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

void VelocityPopupLabel::setValue(int64_t value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The width follows the digits: "vel 100" needs more room than "vel 9".
    adjustSize();
    update();
}

QString VelocityPopupLabel::text() const
{
    return QStringLiteral("vel %1").arg(m_value);
}

void VelocityPopupLabel::showAt(QPointF position)
{
    adjustSize();
    // Rounded to whole pixels: a position of (100.4, 50) puts the corner at (112, 30).
    move(QPoint(int(std::lround(position.x() + 12)), int(std::lround(position.y() - 20))));
    show();
    raise();
}

QSize VelocityPopupLabel::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounded up so a fraction is never cut from the text: 41.2 plus 14 of padding gives 56.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kPadX)),
                 int(std::ceil(metrics.height() + 2 * kPadY)));
}

void VelocityPopupLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.75));
    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()).adjusted(kPadX, kPadY, -kPadX, -kPadY), Qt::AlignCenter, text());
}

} // namespace orvel
