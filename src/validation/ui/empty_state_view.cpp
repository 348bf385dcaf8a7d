/*
 * Paints a symbol, a title and an optional subtitle as one block centred in the widget. Setting
 * the content only stores it and asks for a repaint. Fonts, wrapping and positions are worked out
 * anew on each paint, so nothing measured has to be kept in step with the window or text size.
 */
#include "validation/ui/empty_state_view.h"

#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>

#include <cmath>

namespace orvel {

EmptyStateView::EmptyStateView(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The fonts are looked up while painting, so a repaint is enough to take on a new text size.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, qOverload<>(&QWidget::update));
}

void EmptyStateView::setContent(Content content)
{
    m_content = std::move(content);
    update();
}

void EmptyStateView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
    const int margin = 20;
    const int width = std::max(0, this->width() - 2 * margin);
    const int symbol = static_cast<int>(std::lround(TextScale::shared().fontSize(36)));
    const QFont titleFont = scaledFont(14);
    const QFont subtitleFont = scaledFont(m_content.subtitleSize);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // The 10000 is just a height no text should reach: the width forces the wrapping and the
    // result tells the height needed.
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(QRect(margin, 0, width, 10000), flags,
                                                                m_content.title);
    QRect subtitleBox;
    if (m_content.subtitle) {
        subtitleBox = QFontMetrics(subtitleFont).boundingRect(QRect(margin, 0, width, 10000), flags,
                                                              *m_content.subtitle);
    }
    const int spacing = 8;
    const int total = symbol + spacing + titleBox.height() + (m_content.subtitle ? spacing + subtitleBox.height() : 0);
    // With a symbol of 36, a title of 20 and a subtitle of 18 the block is 36 + 8 + 20 + 8 + 18 =
    // 90, so in a height of 300 it starts at 105. A block taller than the widget starts at the top
    // and loses its end instead.
    int y = std::max(0, (height() - total) / 2);

    p.drawPixmap((this->width() - symbol) / 2, y,
                 studioSymbol(m_content.symbol, StudioLook::color(m_content.symbolColor), symbol,
                              devicePixelRatioF()));
    y += symbol + spacing;
    p.setFont(titleFont);
    p.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
    // Drawn with the width and flags it was measured with, or the lines could break elsewhere and
    // outgrow the box.
    p.drawText(QRect(margin, y, width, titleBox.height()), flags, m_content.title);
    y += titleBox.height() + spacing;
    if (m_content.subtitle) {
        p.setFont(subtitleFont);
        p.setPen(StudioLook::color(StudioColor::StudioTextFaint));
        p.drawText(QRect(margin, y, width, subtitleBox.height()), flags, *m_content.subtitle);
    }
}

} // namespace orvel
