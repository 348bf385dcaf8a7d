/*
 * Holds the light or dark choice, loads it from the user defaults at construction and writes it
 * back on every assignment. Listeners hear of an assignment through two signals, one sent before
 * the store is written and one after.
 */
#include "base/theme_preference.h"

#include "base/user_defaults.h"

#include <QSettings>

namespace orvel {

ThemePreference &ThemePreference::shared()
{
    static ThemePreference *const instance = new ThemePreference(openUserDefaults());
    return *instance;
}

ThemePreference::ThemePreference(std::shared_ptr<QSettings> defaults, QObject *parent)
    : QObject(parent), m_defaults(std::move(defaults))
{
    // Only the exact text "light" chooses light; anything else is dark.
    const QString stored = m_defaults->value(QLatin1String(kSettingsKey)).toString();
    m_mode = stored == rawValue(Mode::Light) ? Mode::Light : Mode::Dark;
}

ThemePreference::~ThemePreference() = default;

void ThemePreference::setMode(Mode mode)
{
    const bool changed = mode != m_mode;
    m_mode = mode;
    // At this signal mode() already gives the new value while the defaults still hold the old one;
    // a slot that reads the defaults should wait for modeAssigned.
    if (changed)
        Q_EMIT modeChanged(mode);
    m_defaults->setValue(QLatin1String(kSettingsKey), rawValue(mode));
    syncUserDefaults(*m_defaults);
    Q_EMIT modeAssigned(mode);
}

QString ThemePreference::rawValue(Mode mode)
{
    return mode == Mode::Light ? QStringLiteral("light") : QStringLiteral("dark");
}

std::optional<ThemePreference::Mode> ThemePreference::fromRawValue(const QString &raw)
{
    // Unlike the constructor, which takes unknown text as dark, this reports it as no value.
    for (Mode mode : allCases()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QList<ThemePreference::Mode> ThemePreference::allCases()
{
    return {Mode::Light, Mode::Dark};
}

} // namespace orvel
