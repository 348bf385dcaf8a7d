/*
 * Paints the autosave link as a rounded bar and fits its height to the wrapped text. Font, symbol
 * size and padding all derive from the scale; heightForWidth() measures the text between the two
 * symbols, and setScale() and resizeEvent() fix the widget's height to the result.
 */
#include "app/ui/home/home_recovery_link.h"

#include "app/ui/home/home_pixel_font.h"
#include "base/localized_text.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

HomeRecoveryLink::HomeRecoveryLink(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeRecoveryLink::setScale(double s)
{
    m_scale = s;
    // Before its first layout the link may be very narrow, which would wrap the text into many
    // lines, so at least 200 is assumed. resizeEvent() corrects the height for the real width.
    setFixedHeight(heightForWidth(std::max(width(), 200)));
    updateGeometry();
    update();
}

int HomeRecoveryLink::heightForWidth(int w) const
{
    const QFontMetricsF metrics(font());
    // The height of 1000 just leaves room to measure; the result is capped at two lines and a
    // pixel. With a line spacing of 20, text of three lines measures about 60 and counts as 41,
    // which at scale 1 makes a height of 69.
    const double textHeight = std::min(textRect(w, 1000).height(), metrics.lineSpacing() * 2 + 1);
    return homePixels(textHeight + 2 * 14 * m_scale);
}

QString HomeRecoveryLink::text() const
{
    return orvel::text("前回の作業の自動保存があります。エディタで確かめる");
}

QFont HomeRecoveryLink::font() const
{
    return homePixelFont(std::max(16 * m_scale, 11.0), QFont::DemiBold);
}

double HomeRecoveryLink::symbolSide() const
{
    return QFontMetricsF(font()).height();
}

QRectF HomeRecoveryLink::textRect(int w, double h) const
{
    // Must match the text area in paintEvent(). At scale 1 with a symbol of 20 and a width of 300,
    // the text runs from 44 to 256.
    const double pad = 14 * m_scale;
    const double left = pad + symbolSide() + 10;
    const double right = w - pad - symbolSide() - 10;
    return QFontMetricsF(font()).boundingRect(QRectF(left, 0, std::max(1.0, right - left), h),
                                              Qt::TextWordWrap, text());
}

void HomeRecoveryLink::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const int h = heightForWidth(width());
    // Fixing the height causes another resize event. The width is then unchanged, so the heights
    // agree and the chain ends.
    if (h != height())
        setFixedHeight(h);
}

void HomeRecoveryLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, 12, 12);
    painter.fillPath(shape, StudioLook::color(StudioColor::StudioRaised));
    const QColor ink = StudioLook::color(StudioColor::StudioWarning);
    const double pad = 14 * m_scale;
    const double side = symbolSide();
    const qreal ratio = devicePixelRatioF();
    painter.drawPixmap(QPointF(pad, (area.height() - side) / 2),
                       studioSymbol(QStringLiteral("clock.arrow.circlepath"), ink, side, ratio));
    painter.drawPixmap(QPointF(area.width() - pad - side, (area.height() - side) / 2),
                       studioSymbol(QStringLiteral("chevron.right"), ink, side, ratio));
    painter.setFont(font());
    painter.setPen(ink);
    const QRectF text(pad + side + 10, pad, area.width() - 2 * (pad + side + 10),
                      area.height() - 2 * pad);
    painter.save();
    // Text beyond the two-line cap would otherwise run into the padding.
    painter.setClipRect(text);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, this->text());
    painter.restore();
}

} // namespace orvel
