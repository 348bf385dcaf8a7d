/*
 * Paints the pan slider and turns a pointer position into a value, both through a
 * PanSliderGeometry built afresh from the widget's size and the current value. TrackSlider
 * supplies that value; this class adds the look, the value for a mouse event and the help text.
 */
#include "editor/ui/arrangement/pan_slider.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "editor/arrangement/pan_slider_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

QString panHelpText()
{
    return AppLanguage::shared().localized(
        QStringLiteral("パン（左右の位置。Alt を押しながら触ると中央に戻ります）"));
}

} // namespace

PanSlider::PanSlider(QWidget *parent) : TrackSlider(QStringLiteral("panSlider"), 0.0, parent) {}

void PanSlider::setTint(const QColor &tint)
{
    // Setting the same tint again causes no repaint.
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

QSize PanSlider::sizeHint() const
{
    return {80, 14};
}

void PanSlider::paintEvent(QPaintEvent *)
{
    const PanSliderGeometry g{QSizeF(size()), value()};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF groove = g.grooveRect();
    QPainterPath path;
    path.addRoundedRect(groove, groove.height() / 2.0, groove.height() / 2.0);
    painter.fillPath(path, StudioLook::color(StudioColor::StudioBackground));
    // The centre mark goes on top of the groove and under the knob, which is drawn last.
    painter.fillRect(g.centreMarkRect(), StudioLook::color(StudioColor::StudioPictureOutline));

    // The outline is stroked on the circle's edge; half of it stays inside.
    const QRectF knob = g.knobRect().adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(m_tint);
    // An alpha of 204 out of 255 makes the white outline 80 percent opaque.
    painter.setPen(QPen(QColor(255, 255, 255, 204), 1.0));
    painter.drawEllipse(knob);
}

double PanSlider::valueAt(const QMouseEvent &event) const
{
    const PanSliderGeometry g{QSizeF(size()), value()};
    // Alt is read from each event, so pressing or letting go of it during a drag takes effect at
    // the next event.
    return g.valueAt(event.position().x(), event.modifiers().testFlag(Qt::AltModifier));
}

QString PanSlider::helpText() const
{
    return panHelpText();
}

} // namespace orvel
