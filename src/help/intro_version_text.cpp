/*
 * Joins a fixed prefix and the version; an engaged but empty string adds nothing, not "?".
 */
#include "help/intro_version_text.h"

namespace orvel {

QString introVersionText(const std::optional<QString> &shortVersion)
{
    return QStringLiteral("Version ") + shortVersion.value_or(QStringLiteral("?"));
}

} // namespace orvel
