#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

// The controls the first-run tutorial points at. The views that own them
// tag them (app/ui/tutorial/tutorial_anchor_registry.h); the overlay looks them up.
enum class TutorialAnchor { openFolder, trackCard, trackVoice, synthButton, mixerButton };

inline size_t qHash(TutorialAnchor anchor, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(anchor), seed);
}

namespace TutorialAnchors {

// Every anchor, in declaration order.
QList<TutorialAnchor> allCases();

QString rawValue(TutorialAnchor anchor);
// Exactly one of the raw values gives its anchor; anything else (another
// letter case, a blank, the empty text) gives none.
std::optional<TutorialAnchor> fromRawValue(const QString &raw);

} // namespace TutorialAnchors

// Where each tagged control is, in the main window's coordinates.
using TutorialAnchorMap = QHash<TutorialAnchor, QRectF>;

// Writes every entry of `next` into `into`: a key already there takes the
// newer rectangle, so the control reported later wins. Nothing is removed.
void mergeTutorialAnchors(TutorialAnchorMap &into, const TutorialAnchorMap &next);

} // namespace orvel
