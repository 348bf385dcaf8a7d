#pragma once

#include "base/studio_palette.h"
#include "base/theme_preference.h"

#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QPalette>
#include <QRectF>

namespace orvel {

// Announces a new appearance to views that cache resolved colours.
class AppearanceNotifier : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
  Q_SIGNALS:
    void appearanceChanged();
};

// The look every window draws under: the process-wide appearance (dark or
// light) and the palette colours resolved against it. Views ask for their
// colours each time they paint, so applying a theme recolours every open
// window without reopening it.
namespace StudioLook {

Appearance appearance();
AppearanceNotifier &notifier();

// Sets the appearance, the application's widget palette (for the standard
// controls) and repaints every window.
void setAppearance(Appearance appearance);

// The theme choice as an appearance, applied.
void applyTheme(ThemePreference::Mode mode);

QColor color(StudioColor color);
QColor color(StudioColor color, Appearance appearance);
QColor toColor(const PaletteValue &value);
// The colour at a fraction of its own opacity (a tint, a pressed or
// disabled shade).
QColor withOpacity(QColor color, double opacity);

// A gradient from the top edge of `rect` to its bottom edge.
QLinearGradient gradient(StudioGradient gradient, const QRectF &rect);

// The standard controls' palette for an appearance.
QPalette widgetPalette(Appearance appearance);

} // namespace StudioLook

} // namespace orvel
