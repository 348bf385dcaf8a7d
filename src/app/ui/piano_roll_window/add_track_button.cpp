/*
 * Paints a push button with a plus symbol and a translated label, and keeps that label in step
 * with the app's language. sizeHint() and paintEvent() each build the font and measure the text
 * anew, so they must use the same size and weight for the label to fit.
 */
#include "app/ui/piano_roll_window/add_track_button.h"

#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

AddTrackButton::AddTrackButton(QWidget *parent) : QAbstractButton(parent)
{
    setText(AppLanguage::shared().localized(QStringLiteral("トラック追加")));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // Both texts are set again here, since setText() leaves an accessible name set earlier as it
    // was.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        setText(AppLanguage::shared().localized(QStringLiteral("トラック追加")));
        setAccessibleName(text());
    });
}

QSize AddTrackButton::sizeHint() const
{
    QFont font = scaledFont(13);
    font.setBold(true);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // The 40 is shared by the symbol, the gap of 6 and the space at the sides: a text of 80 asks
    // for 120 by 26.
    return {textWidth + 40, 26};
}

void AddTrackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(face, StudioLook::color(StudioColor::StudioRaised));
    if (isDown())
        painter.fillPath(face, StudioLook::color(StudioColor::StudioSubtleFill));
    QFont font = scaledFont(13);
    font.setBold(true);
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    const double symbol = QFontMetricsF(font).height() * 0.9;
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double total = symbol + 6 + textWidth;
    // Negative when the button is narrower than its content, which is then cut evenly at both
    // sides.
    const double x = (width() - total) / 2;
    const QPixmap picture =
        studioSymbol(QStringLiteral("plus.circle.fill"), accent, symbol, devicePixelRatioF());
    painter.drawPixmap(QPointF(x, (height() - symbol) / 2), picture);
    painter.setFont(font);
    painter.setPen(accent);
    painter.drawText(QRectF(x + symbol + 6, 0, textWidth + 2, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace orvel
