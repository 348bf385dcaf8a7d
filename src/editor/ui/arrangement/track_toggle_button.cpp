/*
 * Paints a symbol on a rounded frame and passes clicks to `action`. The click leaves m_on alone;
 * the caller sets it through setOn, and the setters repaint only on a real change. The help text
 * is looked up from the key when asked for, so it follows both the key and the language lookup.
 */
#include "editor/ui/arrangement/track_toggle_button.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/arrangement/track_control_accessible.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

TrackToggleButton::TrackToggleButton(const QString &symbol, const QString &tooltipKey, const QColor &onColor,
                                     QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_tooltipKey(tooltipKey), m_onColor(onColor)
{
    TrackControlAccessible::install();
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // `action` is read at the click, so it may be set or replaced after construction.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action)
            action();
    });
    // A new text size changes only the symbol, not the fixed size hint, so a repaint is enough and
    // no new layout is asked for.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, qOverload<>(&QWidget::update));
    attachStudioTooltip(this, [this] { return tooltipText(); });
}

void TrackToggleButton::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void TrackToggleButton::setOnColor(const QColor &color)
{
    if (color == m_onColor)
        return;
    m_onColor = color;
    update();
}

void TrackToggleButton::setTooltipKey(const QString &key)
{
    if (key == m_tooltipKey)
        return;
    m_tooltipKey = key;
    // The accessible name is stored text, unlike the tooltip's function, so it has to be set again
    // for a new key.
    setAccessibleName(tooltipText());
}

QString TrackToggleButton::tooltipText() const
{
    return AppLanguage::shared().localized(m_tooltipKey);
}

QSize TrackToggleButton::sizeHint() const
{
    return {30, 24};
}

void TrackToggleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame keeps its 30 by 24 size and is centred: a widget 40 wide shifts it right by 5.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(30, 24)).translated((width() - 30) / 2.0, (height() - 24) / 2.0);
    QPainterPath path;
    path.addRoundedRect(frame, 7, 7);
    painter.fillPath(path, m_on ? m_onColor : StudioLook::color(StudioColor::StudioBorder));

    const double points = TextScale::shared().fontSize(12);
    const QColor ink = m_on ? QColor(Qt::white) : StudioLook::color(StudioColor::StudioTextTertiary);
    const QPixmap picture = studioSymbol(m_symbol, ink, points, devicePixelRatioF());
    // The pixmap's size is in device pixels; 24 pixels at a ratio of 2 are drawn 12 wide, and
    // centring needs that figure.
    const QSizeF drawn = QSizeF(picture.size()) / picture.devicePixelRatio();
    painter.drawPixmap(QPointF(frame.center().x() - drawn.width() / 2.0, frame.center().y() - drawn.height() / 2.0),
                       picture);
}

} // namespace orvel
