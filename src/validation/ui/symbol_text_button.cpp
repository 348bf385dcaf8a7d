/*
 * Sizes and paints a button whose symbol stands before its text. sizeHint() and paintEvent() each
 * work out the content's width from the same font, gap and text, so a change to one sum must go
 * into the other.
 */
#include "validation/ui/symbol_text_button.h"

#include "base/ui/scaled_font.h"
#include "base/ui/studio_symbol.h"
#include "validation/ui/button_face_painter.h"

#include <QPainter>

#include <cmath>

namespace orvel {

namespace {
constexpr int kGap = 4;
}

SymbolTextButton::SymbolTextButton(const QString &symbol, StudioButton::Kind kind, double textSize, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_kind(kind), m_textSize(textSize)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolTextButton::sizeHint() const
{
    const QFont font = scaledFont(m_textSize);
    const QFontMetrics metrics(font);
    const int symbol = fontPoints(font);
    const QMargins pad = StudioButton::padding(m_kind);
    return {pad.left() + symbol + kGap + metrics.horizontalAdvance(text()) + pad.right(),
            pad.top() + metrics.height() + pad.bottom()};
}

void SymbolTextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!isEnabled())
        p.setOpacity(0.45);
    // The face is painted first, under the content, and gives the colour that the symbol and the
    // text share.
    const QColor color = paintButtonFace(p, rect(), m_kind, isDown());
    const QFont font = scaledFont(m_textSize);
    const QFontMetrics metrics(font);
    const int symbol = fontPoints(font);
    const int width = symbol + kGap + metrics.horizontalAdvance(text());
    // Centred in the real width rather than set at the padding: a symbol of 16 and a text of 40
    // make 60 with the gap, so in 100 the symbol starts at 20 and the text at 40.
    const int left = (this->width() - width) / 2;
    p.drawPixmap(left, (height() - symbol) / 2, studioSymbol(m_symbol, color, symbol, devicePixelRatioF()));
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRect(left + symbol + kGap, 0, width - symbol - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
               text());
}

} // namespace orvel
