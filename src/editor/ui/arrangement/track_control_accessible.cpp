/*
 * Describes the volume fader, the pan slider and the toggle buttons to assistive technology. Once
 * install has registered the factory, Qt calls it with an object that needs an interface, and the
 * factory wraps these three kinds of widget. Names, values and state are read from the live widget
 * at each query, so nothing here has to be kept in step.
 */
#include "editor/ui/arrangement/track_control_accessible.h"

#include "base/app_language.h"
#include "editor/arrangement/pan_label.h"
#include "editor/ui/arrangement/pan_slider.h"
#include "editor/ui/arrangement/track_toggle_button.h"
#include "editor/ui/arrangement/vertical_volume_slider.h"
#include "editor/arrangement/volume_fader_geometry.h"

namespace orvel {

namespace {

// Everything but a toggle counts as a slider, which holds because the factory admits only the two
// sliders besides it.
QAccessible::Role roleOf(QWidget *widget)
{
    if (qobject_cast<TrackToggleButton *>(widget))
        return QAccessible::Button;
    return QAccessible::Slider;
}

QAccessibleInterface *trackControlAccessible(const QString &, QObject *object)
{
    if (qobject_cast<VerticalVolumeSlider *>(object) || qobject_cast<PanSlider *>(object)
        || qobject_cast<TrackToggleButton *>(object))
        return new TrackControlAccessible(static_cast<QWidget *>(object));
    // A null result tells Qt to go on to its other factories.
    return nullptr;
}

} // namespace

TrackControlAccessible::TrackControlAccessible(QWidget *widget) : QAccessibleWidget(widget, roleOf(widget))
{
}

QString TrackControlAccessible::text(QAccessible::Text t) const
{
    QWidget *w = widget();
    if (t == QAccessible::Name) {
        if (qobject_cast<VerticalVolumeSlider *>(w))
            return AppLanguage::shared().localized(QStringLiteral("音量"));
        if (qobject_cast<PanSlider *>(w))
            return AppLanguage::shared().localized(QStringLiteral("パン"));
        if (auto *toggle = qobject_cast<TrackToggleButton *>(w))
            return toggle->tooltipText();
    }
    if (t == QAccessible::Value) {
        if (auto *fader = qobject_cast<VerticalVolumeSlider *>(w))
            return VolumeFaderGeometry::percentText(fader->value());
        if (auto *pan = qobject_cast<PanSlider *>(w))
            return panLabel(pan->value());
    }
    // A toggle's value and every other kind of text come from the base class.
    return QAccessibleWidget::text(t);
}

QAccessible::State TrackControlAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (auto *toggle = qobject_cast<TrackToggleButton *>(widget()))
        s.selected = toggle->isOn();
    return s;
}

void TrackControlAccessible::install()
{
    // A function's static is initialised once, so repeated calls register a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(trackControlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orvel
