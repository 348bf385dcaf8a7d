/*
 * Holds the process-wide appearance and resolves palette entries into Qt colours, gradients and a
 * widget palette. setAppearance stores the new value first, then signals listeners, then installs
 * the application palette, so code run by either later step already reads the new colours. Nothing
 * resolved is kept here: each request goes back to StudioPalette. The appearance is a plain global
 * with no lock.
 */
#include "base/ui/studio_look.h"

#include <QApplication>
#include <QWidget>

namespace orvel::StudioLook {

namespace {

Appearance g_appearance = Appearance::Dark;

} // namespace

AppearanceNotifier &notifier()
{
    // Allocated once and never deleted, so the reference stays valid for objects destroyed late in
    // shutdown.
    static AppearanceNotifier *const instance = new AppearanceNotifier;
    return *instance;
}

Appearance appearance()
{
    return g_appearance;
}

void setAppearance(Appearance appearance)
{
    g_appearance = appearance;
    Q_EMIT notifier().appearanceChanged();
    // With no QApplication the value is stored and announced, but no widget palette is set; a
    // later call has to do that.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    // A new application palette reaches every widget as a palette change,
    // which repaints it with the colours of the new appearance.
    QApplication::setPalette(widgetPalette(appearance));
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->update();
}

void applyTheme(ThemePreference::Mode mode)
{
    // Any mode other than Light ends up as Dark.
    setAppearance(mode == ThemePreference::Mode::Light ? Appearance::Light : Appearance::Dark);
}

QColor toColor(const PaletteValue &value)
{
    QColor c(value.red, value.green, value.blue);
    c.setAlphaF(static_cast<float>(value.alpha));
    return c;
}

QColor color(StudioColor which)
{
    return color(which, g_appearance);
}

QColor color(StudioColor which, Appearance appearance)
{
    return toColor(StudioPalette::resolve(which, appearance));
}

QColor withOpacity(QColor color, double opacity)
{
    // Scales the colour's existing alpha: 0.5 at an opacity of 0.5 gives 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QLinearGradient gradient(StudioGradient which, const QRectF &rect)
{
    const GradientPair &stops = StudioPalette::gradient(which);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, toColor(stops.top.resolved(g_appearance)));
    g.setColorAt(1, toColor(stops.bottom.resolved(g_appearance)));
    return g;
}

QPalette widgetPalette(Appearance a)
{
    // Resolves against the argument and not the global, so a palette can be built for an
    // appearance that is not in force.
    const auto c = [a](StudioColor which) { return color(which, a); };
    QPalette p;
    p.setColor(QPalette::Window, c(StudioColor::StudioBackground));
    p.setColor(QPalette::WindowText, c(StudioColor::StudioText));
    p.setColor(QPalette::Base, c(StudioColor::StudioRaised));
    p.setColor(QPalette::AlternateBase, c(StudioColor::StudioPanel));
    p.setColor(QPalette::Text, c(StudioColor::StudioText));
    p.setColor(QPalette::PlaceholderText, c(StudioColor::StudioTextFaint));
    p.setColor(QPalette::Button, c(StudioColor::StudioRaised));
    p.setColor(QPalette::ButtonText, c(StudioColor::StudioText));
    p.setColor(QPalette::ToolTipBase, c(StudioColor::StudioRaised));
    p.setColor(QPalette::ToolTipText, c(StudioColor::StudioText));
    p.setColor(QPalette::Highlight, c(StudioColor::StudioAccent));
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, c(StudioColor::StudioAccentText));
    p.setColor(QPalette::Mid, c(StudioColor::StudioBorder));
    p.setColor(QPalette::Dark, c(StudioColor::StudioHairline));
    p.setColor(QPalette::Light, c(StudioColor::StudioPanel));
    p.setColor(QPalette::Shadow, c(StudioColor::StudioShadowStrong));
    // setColor without a group writes every colour group, so these disabled shades have to come
    // after the general ones or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(StudioColor::StudioTextFaint));
    return p;
}

} // namespace orvel::StudioLook
