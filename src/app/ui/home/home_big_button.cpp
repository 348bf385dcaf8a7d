/*
 * Draws a large rounded button with a symbol on the left and one or two lines of text beside it,
 * its measures multiplied by one scale factor. setScale() stores the factor and sets the height
 * limits, and the next paint derives the rest from it. paintEvent() hands the drawing to the style
 * object, which calls paintLabel() back with either the widget's painter or one on an image.
 * paintLabel() must therefore draw through the painter it is given.
 */
#include "app/ui/home/home_big_button.h"

#include "app/ui/home/home_big_button_style.h"
#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The font at `size`, shrunk (down to 60 %) until `text` fits `width`.
QFont fitted(QFont font, double size, const QString &text, double width)
{
    // Pixel sizes must be above zero, hence the lower bound of 1 here and below.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width && natural > 0) {
        // Text 400 wide in a space of 300 gives a factor of 0.75, so size 40 becomes 30. Rounding
        // down keeps the result from exceeding the computed size.
        const double factor = std::max(0.6, width / natural);
        font.setPixelSize(std::max(1, int(std::floor(size * factor))));
    }
    return font;
}

} // namespace

HomeBigButton::HomeBigButton(const QString &symbol, const QString &titleKey,
                             const QString &caption, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_titleKey(titleKey), m_caption(caption),
      m_style(new HomeBigButtonStyle(this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title());
    // Repainting is enough for the drawn text, because title() looks the key up on each call
    // instead of keeping the result.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { update(); });
    setScale(1);
}

void HomeBigButton::setScale(double scale)
{
    m_scale = scale;
    setMinimumHeight(int(std::lround(150 * scale)));
    setMaximumHeight(int(std::lround(176 * scale)));
    updateGeometry();
    update();
}

QString HomeBigButton::title() const
{
    return AppLanguage::shared().localized(m_titleKey);
}

bool HomeBigButton::captionShown() const
{
    return m_caption != title();
}

QSize HomeBigButton::sizeHint() const
{
    // Left margin, symbol slot, gap and 200 for the text: 354 wide at scale 1 and 177 at 0.5. The
    // height equals the upper limit set in setScale().
    return QSize(int(48 * m_scale + 84 * m_scale + 22 * m_scale + 200 * m_scale),
                 int(std::lround(176 * m_scale)));
}

QSize HomeBigButton::minimumSizeHint() const
{
    return QSize(120, int(std::lround(150 * m_scale)));
}

void HomeBigButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_style->paint(painter, [this](QPainter &p) { paintLabel(p); });
}

void HomeBigButton::paintLabel(QPainter &painter) const
{
    const double s = m_scale;
    const QRectF area(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, 24 * s, 24 * s);
    painter.fillPath(shape, StudioLook::color(StudioColor::StudioAccent));

    const qreal ratio = devicePixelRatioF();
    const double symbolLeft = 48 * s;
    const double symbolFrame = 84 * s;
    const QPixmap symbol = studioSymbol(m_symbol, Qt::white, 54 * s, ratio);
    // The pixmap counts device pixels while the layout is in logical ones, so its size is divided
    // by the ratio before centring.
    const QSizeF symbolSize = QSizeF(symbol.size()) / ratio;
    painter.drawPixmap(QPointF(symbolLeft + (symbolFrame - symbolSize.width()) / 2,
                               (area.height() - symbolSize.height()) / 2),
                       symbol);

    // At scale 1 the text starts at 48 + 84 + 22 = 154, so a button 500 wide leaves 334 after the
    // right margin of 12.
    const double textLeft = symbolLeft + symbolFrame + 22 * s;
    const double textWidth = std::max(1.0, area.width() - textLeft - 12 * s);
    QFont titleFont;
    titleFont.setBold(true);
    titleFont = fitted(titleFont, std::max(40 * s, 16.0), title(), textWidth);
    const double titleHeight = QFontMetricsF(titleFont).height();
    QFont captionFont;
    double captionHeight = 0;
    if (captionShown()) {
        captionFont = fitted(captionFont, std::max(22 * s, 10.0), m_caption, textWidth);
        captionHeight = QFontMetricsF(captionFont).height() + 2;
    }
    // The caption height includes the gap of 2 above it. With a button 176 high, a title of 52 and
    // a caption of 28 + 2, the title starts at 47 and the caption at 101, which leaves 47 below as
    // well.
    double y = (area.height() - titleHeight - captionHeight) / 2;
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     title());
    if (captionShown()) {
        y += titleHeight + 2;
        painter.setFont(captionFont);
        painter.drawText(QRectF(textLeft, y, textWidth, captionHeight - 2),
                         Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    }
}

} // namespace orvel
