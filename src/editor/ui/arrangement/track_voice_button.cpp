/*
 * Paints a capsule with a note, a label and a chevron, laid out from both ends with the text in
 * what is left between. An empty `voice` switches the label, the fill and the ink together to the
 * look of an invitation. The fields are plain data, so whoever changes one must also call
 * update().
 */
#include "editor/ui/arrangement/track_voice_button.h"

#include "base/color_functions.h"
#include "base/localized_text.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

namespace {

constexpr const char *kVoiceButtonDarkLabelHex = "#1D1D23";

} // namespace

TrackVoiceButton::TrackVoiceButton(QWidget *parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(22);
    setCursor(Qt::PointingHandCursor);
}

QString TrackVoiceButton::label() const
{
    return voice.isEmpty() ? orvel::text("声を選ぶ") : voice;
}

void TrackVoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, voice.isEmpty() ? StudioLook::color(StudioColor::StudioBorder) : tint);
    // A translucent black over the fill marks the press; it is laid before the symbols and text,
    // so they keep their full colour.
    if (isDown())
        painter.fillPath(capsule, QColor(0, 0, 0, 40));
    // The fill comes from `tint` but the choice of dark or white ink from `colorHex`, so the
    // caller has to keep both at the same colour or the text may be hard to read.
    const QColor ink = voice.isEmpty()
                           ? StudioLook::color(StudioColor::StudioText)
                           : (prefersDarkText(colorHex) ? QColor(QString::fromLatin1(kVoiceButtonDarkLabelHex))
                                                        : QColor(Qt::white));
    QFont font = scaledFont(13);
    font.setBold(true);
    QFont small = scaledFont(9);
    small.setBold(true);
    const QFontMetricsF metrics(font);
    // The note and the chevron at their text sizes; the paddings and the
    // gaps of 4 are measured from their drawings, not from their squares.
    const double symbol = fontPoints(font);
    const double chevron = fontPoints(small);
    const QString note = QStringLiteral("music.note");
    const QString arrow =
        expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    const SymbolInk noteInk = studioSymbolInk(note, symbol);
    const SymbolInk arrowInk = studioSymbolInk(arrow, chevron);
    const qreal ratio = devicePixelRatioF();
    // Shifted back by the blank margin in the symbol's square: with an ink left of 2 the square
    // starts at 8 and the visible note at 10. The chevron mirrors this from the right edge.
    const double noteLeft = 10 - noteInk.left;
    const double arrowLeft = width() - 10 - arrowInk.right;
    painter.drawPixmap(QPointF(noteLeft, (height() - symbol) / 2),
                       studioSymbol(note, ink, symbol, ratio));
    const double x = noteLeft + noteInk.right + 4;
    // With x = 23, arrowLeft = 82 and an arrow ink left of 1, the text gets 82 + 1 - 4 - 23 = 56.
    // On a very narrow button the sum turns negative and is held at 0.
    const double textWidth = std::max(0.0, arrowLeft + arrowInk.left - 4 - x);
    painter.setFont(font);
    painter.setPen(ink);
    // A voice's name may be of any length; the invitation must fit.
    const QString shown =
        voice.isEmpty() ? TextFit::elided(metrics, label(), Qt::ElideRight, textWidth, this)
                        : TextFit::shortened(metrics, label(), Qt::ElideRight, textWidth);
    painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);
    painter.drawPixmap(QPointF(arrowLeft, (height() - chevron) / 2),
                       studioSymbol(arrow, ink, chevron, ratio));
}

} // namespace orvel
