/*
 * Turns the build's version macros into optional texts and puts a placeholder where one is
 * missing.
 */
#include "app/app_version.h"

namespace orvel::AppVersion {

std::optional<QString> shortVersion()
{
#ifdef ORVEL_VERSION
    // The macro has to expand to a quoted string literal, or this does not compile.
    const QString v = QStringLiteral(ORVEL_VERSION);
    // A macro defined as empty counts as missing, so the callers' placeholders apply to it too.
    if (!v.isEmpty())
        return v;
#endif
    return std::nullopt;
}

std::optional<QString> buildNumber()
{
#ifdef ORVEL_BUILD_NUMBER
    const QString v = QStringLiteral(ORVEL_BUILD_NUMBER);
    if (!v.isEmpty())
        return v;
#endif
    return std::nullopt;
}

QString logVersionText(const std::optional<QString> &shortVersion,
                       const std::optional<QString> &buildNumber)
{
    return shortVersion.value_or(QStringLiteral("?")) + QStringLiteral(" (") +
           buildNumber.value_or(QStringLiteral("?")) + QLatin1Char(')');
}

QString appVersionString()
{
    return shortVersion().value_or(QStringLiteral("?"));
}

QString bundleBuildNumber()
{
    return buildNumber().value_or(QStringLiteral("1"));
}

} // namespace orvel::AppVersion
