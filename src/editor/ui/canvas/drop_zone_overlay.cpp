/*
 * Paints a see-through panel with a rounded accent frame and, centred in it, a symbol above two
 * lines of text. Everything is worked out anew in paintEvent from the widget's size, the current
 * look, the language and the text scale, so the widget keeps no state of its own.
 */
#include "editor/ui/canvas/drop_zone_overlay.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

DropZoneOverlay::DropZoneOverlay(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the frame, its faint fill and the contents are painted; the rest lets the pane beneath
    // show through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void DropZoneOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    const QRectF zone = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    // The inset takes 40 points off each dimension, so a widget 40 points wide or less has no room
    // for a frame.
    if (zone.width() <= 0 || zone.height() <= 0)
        return;
    QPainterPath shape;
    // The pen is 3 points wide and centred on the path, so moving the path in by 1.5 keeps the
    // outline's outer edge on the zone's edge.
    shape.addRoundedRect(zone.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    QColor fill = accent;
    fill.setAlphaF(0.06f);
    p.fillPath(shape, fill);
    p.setPen(QPen(accent, 3));
    p.drawPath(shape);

    const AppLanguage &language = AppLanguage::shared();
    const QString title = language.localized(QStringLiteral("ここにドロップ"));
    const QString kinds =
        language.localized(QStringLiteral(".rkproj / MusicXML / MIDI / ほかの歌声合成ソフトのプロジェクト"));
    QFont titleFont = scaledFont(17);
    titleFont.setBold(true);
    const QFont kindsFont = scaledFont(13);
    const double symbol = TextScale::shared().fontSize(40);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double kindsHeight = QFontMetricsF(kindsFont).height();
    // The stack is measured first so that it can be centred as a whole. With heights of 40, 24 and
    // 18 the total is 102, and around a centre of 200 it starts at 149.
    const double total = symbol + 10 + titleHeight + 10 + kindsHeight;
    double y = zone.center().y() - total / 2;
    const QPixmap picture =
        studioSymbol(QStringLiteral("square.and.arrow.down"), accent, symbol, devicePixelRatioF());
    p.drawPixmap(QPointF(zone.center().x() - symbol / 2, y), picture);
    y += symbol + 10;
    p.setFont(titleFont);
    p.setPen(StudioLook::color(StudioColor::StudioText));
    p.drawText(QRectF(zone.left(), y, zone.width(), titleHeight), Qt::AlignCenter, title);
    y += titleHeight + 10;
    p.setFont(kindsFont);
    p.setPen(StudioLook::color(StudioColor::StudioTextSecondary));
    p.drawText(QRectF(zone.left(), y, zone.width(), kindsHeight), Qt::AlignCenter, kinds);
}

} // namespace orvel
