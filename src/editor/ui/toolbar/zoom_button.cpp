/*
 * Paints a 20-point square with a centred symbol, reading its colours from StudioLook at each
 * paint, so a repaint is enough when the appearance changes.
 */
#include "editor/ui/toolbar/zoom_button.h"

#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>

namespace orvel {

namespace {

constexpr int kExtent = 20;
constexpr double kZoomSymbolPoints = 11.0;

} // namespace

ZoomButton::ZoomButton(const QString &symbolName, QWidget *parent)
    : QAbstractButton(parent), m_symbolName(symbolName)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
}

QSize ZoomButton::sizeHint() const
{
    return {kExtent, kExtent};
}

void ZoomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioRaised));
    // The pressed fill goes over the ground and under the symbol.
    if (isDown())
        painter.fillRect(rect(), StudioLook::color(StudioColor::StudioSubtleFill));
    const QPixmap symbol = studioSymbol(m_symbolName, StudioLook::color(StudioColor::StudioTextSecondary),
                                        kZoomSymbolPoints, devicePixelRatioF());
    // Without a pixmap the button shows just its ground.
    if (symbol.isNull())
        return;
    const QSizeF size = symbol.deviceIndependentSize();
    // Centred in points: a symbol 11 wide in a width of 20 starts at (20 - 11) / 2 = 4.5.
    painter.drawPixmap(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), symbol);
}

} // namespace orvel
