/*
 * Paints a symbol, with optional text after it, on top of the face that StudioButton draws. The
 * setters ignore an unchanged value; otherwise they store it and ask for a new layout, a repaint
 * or both, depending on what it affects. labelSize() measures the content, sizeHint() adds padding
 * and shadow room, and paintEvent() takes the same amounts off again to find where the content
 * goes.
 */
#include "editor/ui/toolbar/studio_symbol_button.h"

#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvel {

namespace {

// Used both in measuring and in painting, which must agree or the text would not fit the width
// asked for.
constexpr int kSymbolTextSpacing = 3;

} // namespace

StudioSymbolButton::StudioSymbolButton(const QString &symbol, Kind kind, QWidget *parent)
    : StudioButton(QString(), kind, parent), m_symbol(symbol)
{
    // With a fixed policy the layout gives the button its sizeHint(), so a setter that changes the
    // size must call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTextScale(this);
}

void StudioSymbolButton::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    // The space reserved depends on the point size and not on which symbol is shown, so no new
    // layout is needed.
    m_symbol = symbol;
    update();
}

void StudioSymbolButton::setSymbolPoints(double standardPoints)
{
    if (standardPoints == m_symbolPoints)
        return;
    m_symbolPoints = standardPoints;
    updateGeometry();
    update();
}

void StudioSymbolButton::setSymbolColor(std::optional<StudioColor> color)
{
    // The bars set their buttons' colours again at every song edit.
    if (color == m_symbolColor)
        return;
    m_symbolColor = color;
    update();
}

void StudioSymbolButton::setLabelFrame(const QSize &frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    updateGeometry();
}

void StudioSymbolButton::setLabelText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

// A frame with both sides above zero wins over the natural size, even when there is text.
QSize StudioSymbolButton::labelSize() const
{
    if (!m_frame.isEmpty())
        return m_frame;
    const int symbol = static_cast<int>(TextScale::shared().fontSize(m_symbolPoints));
    if (m_text.isEmpty())
        return {symbol, symbol};
    const QFontMetrics metrics(labelFont(kind()));
    // A symbol of 13 with text 30 wide and 16 high gives 46 by 16.
    return {symbol + kSymbolTextSpacing + metrics.horizontalAdvance(m_text), std::max(symbol, metrics.height())};
}

QSize StudioSymbolButton::sizeHint() const
{
    const QMargins pad = padding(kind());
    const QSize label = labelSize();
    // Two extra pixels below for the shadow; paintEvent() leaves them out of the content area, and
    // FullHit has none.
    const int shadowRoom = kind() == Kind::FullHit ? 0 : 2;
    return {label.width() + pad.left() + pad.right(), label.height() + pad.top() + pad.bottom() + shadowRoom};
}

void StudioSymbolButton::paintEvent(QPaintEvent *event)
{
    StudioButton::paintEvent(event);
    QPainter p(this);
    const Face f = face(kind(), isDown(), isEnabled());
    p.setOpacity(f.opacity);
    // A colour that was set wins, then the kind decides. It applies to the symbol only; the text
    // below keeps the kind's colour.
    const QColor color = m_symbolColor ? StudioLook::color(*m_symbolColor)
                                       : (kind() == Kind::FullHit ? StudioLook::color(StudioColor::StudioText) : f.text);
    const double points = TextScale::shared().fontSize(m_symbolPoints);
    const QPixmap picture = studioSymbol(m_symbol, color, points, devicePixelRatioF());
    const QMargins pad = padding(kind());
    const int shadowRoom = kind() == Kind::FullHit ? 0 : 2;
    const QRect area = rect().adjusted(pad.left(), pad.top(), -pad.right(), -pad.bottom() - shadowRoom);
    if (m_text.isEmpty()) {
        // The pixmap is measured in device pixels: 26 at a ratio of 2 is 13 in the painter's
        // units.
        const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
        p.drawPixmap(QPointF(area.center().x() + 0.5 - size.width() / 2, area.center().y() + 0.5 - size.height() / 2),
                     picture);
        return;
    }
    const QFontMetrics metrics(labelFont(kind()));
    const int width = static_cast<int>(points) + kSymbolTextSpacing + metrics.horizontalAdvance(m_text);
    // QRect::center() rounds down, hence the 1: an area 50 wide from 0 has its centre at 24, and
    // content 46 wide starts at 25 - 23 = 2.
    const int left = area.center().x() + 1 - width / 2;
    p.drawPixmap(QPointF(left, area.center().y() + 0.5 - points / 2), picture);
    p.setFont(labelFont(kind()));
    p.setPen(kind() == Kind::FullHit ? StudioLook::color(StudioColor::StudioText) : f.text);
    // The rectangle is wider than the text needs, which does not move it because it is aligned
    // left.
    p.drawText(QRect(left + static_cast<int>(points) + kSymbolTextSpacing, area.top(), width, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace orvel
