/*
 * Paints the fader and maps the pointer to a value, both through VolumeFaderGeometry built from
 * the current size and value, so what is drawn and what a press reports share one layout. The base
 * class runs the drag and calls valueAt for each press and move.
 */
#include "editor/ui/arrangement/vertical_volume_slider.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "editor/arrangement/volume_fader_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

QString volumeHelpText()
{
    return AppLanguage::shared().localized(QStringLiteral("音量（Alt を押しながら触ると 100% に戻ります）"));
}

void fillCapsule(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // Half the shorter side gives fully round ends: a bar 4 by 100 gets a radius of 2.
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

VerticalVolumeSlider::VerticalVolumeSlider(QWidget *parent)
    : TrackSlider(QStringLiteral("volumeFader"), 1.0, parent)
{
}

QSize VerticalVolumeSlider::sizeHint() const
{
    return {18, 120};
}

void VerticalVolumeSlider::paintEvent(QPaintEvent *)
{
    const VolumeFaderGeometry g{QSizeF(size()), value()};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from back to front: the fill covers the groove, the unity mark lies over both, and
    // the knob comes last.
    fillCapsule(painter, g.grooveRect(), StudioLook::color(StudioColor::StudioBackground));
    fillCapsule(painter, g.fillRect(), StudioLook::color(StudioColor::StudioOrange));
    painter.fillRect(g.unityMarkRect(), StudioLook::color(StudioColor::StudioPictureOutline));

    const QRectF knob = g.knobRect();
    // An empty knob must be skipped, because the shadow's margin of 1 on each side would still
    // draw a dot 2 wide.
    if (knob.width() > 0) {
        painter.setPen(Qt::NoPen);
        // A soft shadow one point below the knob.
        painter.setBrush(QColor(0, 0, 0, 40));
        // Two translucent ellipses make the soft edge: for a knob 14 wide, a faint one of 16 and a
        // darker one of 14.5 over it.
        painter.drawEllipse(knob.translated(0, 1).adjusted(-1.0, -1.0, 1.0, 1.0));
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawEllipse(knob.translated(0, 1).adjusted(-0.25, -0.25, 0.25, 0.25));
        painter.setBrush(Qt::white);
        painter.drawEllipse(knob);
    }
}

double VerticalVolumeSlider::valueAt(const QMouseEvent &event) const
{
    const VolumeFaderGeometry g{QSizeF(size()), value()};
    // Only the height of the pointer counts, so a drag may stray sideways.
    return g.valueAt(event.position().y(), event.modifiers().testFlag(Qt::AltModifier));
}

QString VerticalVolumeSlider::helpText() const
{
    return volumeHelpText();
}

} // namespace orvel
