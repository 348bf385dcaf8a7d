/*
 * Keeps the set of auxiliary window identifiers, built on first use, and sizes the settings
 * window.
 */
#include "app/auxiliary_windows.h"

#include <algorithm>

namespace orvel::AuxiliaryWindows {

const QSet<QString> &auxiliaryWindowIdentifiers()
{
    static const QSet<QString> identifiers = {
        QString::fromLatin1(kParametersIdentifier),
        QString::fromLatin1(kSynthesisLogIdentifier),
        QString::fromLatin1(kSettingsIdentifier),
    };
    return identifiers;
}

QSize settingsContentSize(const std::optional<QSize> &screen)
{
    if (!screen)
        return {820, 760};
    // The minimum is applied last and so wins: a 640 × 480 screen gives 660 × 420, wider than
    // itself.
    return {std::max(660, std::min(820, screen->width() - 40)),
            std::max(420, std::min(760, screen->height() - 60))};
}

} // namespace orvel::AuxiliaryWindows
