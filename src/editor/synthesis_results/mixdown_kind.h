#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// What a mixdown sings. The raw values are the names below.
enum class MixdownKind { allTracks, selectedTrack, rangeAllTracks, rangeSelectedTrack, fromFile };

QList<MixdownKind> allMixdownKinds();
QString rawValue(MixdownKind kind);
std::optional<MixdownKind> mixdownKindFromRawValue(const QString &raw);
// The menu title, through the text lookup.
QString menuTitle(MixdownKind kind);
// Covers the editing model's loop range only.
bool isRange(MixdownKind kind);
// Covers the current track only.
bool isSelectedTrackOnly(MixdownKind kind);

} // namespace orvel
