/*
 * Lists the tutorial's anchors, converts them to and from their text names, and merges maps of
 * their positions. The names are spelled out in one switch, and the reverse lookup searches the
 * list with it, so the two directions cannot drift apart.
 */
#include "app/tutorial/tutorial_anchor.h"

namespace orvel::TutorialAnchors {

QList<TutorialAnchor> allCases()
{
    // A new enumerator must be added here as well, or fromRawValue will not find it.
    return {TutorialAnchor::openFolder, TutorialAnchor::trackCard, TutorialAnchor::trackVoice,
            TutorialAnchor::synthButton, TutorialAnchor::mixerButton};
}

QString rawValue(TutorialAnchor anchor)
{
    switch (anchor) {
    case TutorialAnchor::openFolder:
        return QStringLiteral("openFolder");
    case TutorialAnchor::trackCard:
        return QStringLiteral("trackCard");
    case TutorialAnchor::trackVoice:
        return QStringLiteral("trackVoice");
    case TutorialAnchor::synthButton:
        return QStringLiteral("synthButton");
    case TutorialAnchor::mixerButton:
        return QStringLiteral("mixerButton");
    }
    // Reached only by a value that is not one of the enumerators.
    return {};
}

std::optional<TutorialAnchor> fromRawValue(const QString &raw)
{
    for (TutorialAnchor anchor : allCases()) {
        if (rawValue(anchor) == raw)
            return anchor;
    }
    return std::nullopt;
}

} // namespace orvel::TutorialAnchors

namespace orvel {

void mergeTutorialAnchors(TutorialAnchorMap &into, const TutorialAnchorMap &next)
{
    // QHash::insert replaces the value of an existing key, which is what lets the newer rectangle
    // win.
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        into.insert(it.key(), it.value());
}

} // namespace orvel
