/*
 * Draws a button as an optional rounded background with a centred symbol and text over it. The
 * setters store state, return early when nothing changes, and otherwise ask for a repaint, plus a
 * new layout when the label's size may change. Size and drawing both start from labelFont() and
 * labelSize(), so a button without a label frame reserves the room its label is drawn in. Colours
 * are looked up at each paint rather than kept.
 */
#include "base/ui/tool_button.h"

#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

namespace {

using StudioLook::withOpacity;

// Between the symbol and the text of a label that has both.
constexpr int kSymbolSpacing = 4;

} // namespace

ToolButton::Look ToolButton::look(bool selected, bool pressed)
{
    using StudioLook::color;
    if (selected) {
        const QColor accent = color(StudioColor::StudioAccent);
        return {withOpacity(accent, 0.22), withOpacity(accent, 0.55),
                color(StudioColor::StudioAccentText)};
    }
    const QColor fill =
        pressed ? withOpacity(color(StudioColor::StudioBorder), 0.6) : QColor(Qt::transparent);
    return {fill, QColor(Qt::transparent), color(StudioColor::StudioText)};
}

ToolButton::ToolButton(QWidget *parent) : QAbstractButton(parent)
{
    // The button takes focus by Tab but not by a click, so clicking it leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    // A layout holds the button at exactly sizeHint(), so setters that alter the label's size must
    // call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTextScale(this);
}

ToolButton::ToolButton(const QString &symbol, QWidget *parent) : ToolButton(parent)
{
    m_symbol = symbol;
}

void ToolButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ToolButton::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void ToolButton::setLabelFont(std::optional<double> standardPoints, QFont::Weight weight)
{
    if (standardPoints == m_fontPoints && weight == m_fontWeight)
        return;
    m_fontPoints = standardPoints;
    m_fontWeight = weight;
    updateGeometry();
    update();
}

QFont ToolButton::defaultLabelFont()
{
    QFont font = scaledFont(kLabelPoints);
    font.setWeight(QFont::Medium);
    return font;
}

QFont ToolButton::labelFont() const
{
    if (!m_fontPoints)
        return defaultLabelFont();
    QFont font = scaledFont(*m_fontPoints);
    font.setWeight(m_fontWeight);
    return font;
}

void ToolButton::setLabelColor(std::optional<StudioColor> color)
{
    // The bars set their buttons' colours again at every song edit.
    if (color == m_labelColor)
        return;
    m_labelColor = color;
    update();
}

QColor ToolButton::labelColor() const
{
    return m_labelColor ? StudioLook::color(*m_labelColor) : look(m_selected, isDown()).foreground;
}

void ToolButton::setLabelFrame(const QSize &frame)
{
    if (frame == m_labelFrame)
        return;
    m_labelFrame = frame;
    updateGeometry();
    update();
}

QSize ToolButton::labelSize() const
{
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const int symbolSide = m_symbol.isEmpty() ? 0 : fontPoints(font);
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    // The gap counts only between two parts: a symbol 14 wide and a text 30 wide need 14 + 4 + 30
    // = 48, the symbol alone 14.
    const int spacing = symbolSide > 0 && textWidth > 0 ? kSymbolSpacing : 0;
    const int height = std::max(symbolSide, text().isEmpty() ? 0 : metrics.height());
    return {symbolSide + spacing + textWidth, height};
}

void ToolButton::paintLabel(QPainter &painter, const QRect &area, const QColor &foreground)
{
    const QFont font = labelFont();
    const QSize natural = labelSize();
    const int symbolSide = m_symbol.isEmpty() ? 0 : fontPoints(font);
    // The label's content is centred in its area.
    int x = area.x() + (area.width() - natural.width()) / 2;
    if (symbolSide > 0) {
        const QPixmap picture = studioSymbol(m_symbol, foreground, symbolSide, devicePixelRatioF());
        // Dividing by 2.0 keeps the half pixel: a symbol 14 high in an area 21 high starts 3.5
        // below its top.
        painter.drawPixmap(QPointF(x, area.y() + (area.height() - symbolSide) / 2.0), picture);
        x += symbolSide + kSymbolSpacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(font);
        painter.setPen(foreground);
        // QRect::right() is the last column inside, hence the + 1: an area at 4, 22 wide, ends at
        // 25, and a text from x = 10 gets 16.
        painter.drawText(QRect(x, area.y(), area.right() - x + 1, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

QSize ToolButton::sizeHint() const
{
    // isEmpty() also holds for the default QSize(-1, -1). A 22 × 22 frame gives a button of 30 ×
    // 30.
    const QSize label = m_labelFrame.isEmpty() ? labelSize() : m_labelFrame;
    return label + QSize(2 * kPadding, 2 * kPadding);
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Look current = look(m_selected, isDown());

    if (current.fill.alpha() > 0 || current.border.alpha() > 0) {
        // The border lies inside the shape's edge.
        const double inset = current.border.alpha() > 0 ? kBorderWidth / 2 : 0;
        // The pen is centred on the path, so a border 1 wide needs an inset of 0.5 to stay within
        // the widget; the radius shrinks to 3.5 with it, and the stroke's outer edge keeps the
        // radius 4.
        const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        path.addRoundedRect(shape, kCornerRadius - inset, kCornerRadius - inset);
        p.fillPath(path, current.fill);
        if (current.border.alpha() > 0) {
            p.setPen(QPen(current.border, kBorderWidth));
            p.drawPath(path);
        }
    }

    const QColor foreground = m_labelColor ? StudioLook::color(*m_labelColor) : current.foreground;
    // Set after the background is drawn, so a disabled button fades only its label.
    if (!isEnabled())
        p.setOpacity(0.35);
    paintLabel(p, rect().marginsRemoved(QMargins(kPadding, kPadding, kPadding, kPadding)),
               foreground);
}

} // namespace orvel
