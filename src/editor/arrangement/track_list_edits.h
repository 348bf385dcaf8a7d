#pragma once
// Naming and copying tracks, and which track stays current when one goes.
// Pure functions of their arguments (the copy's name format is looked up in
// the interface language).
#include "model/music_track.h"

#include <QList>
#include <QString>

namespace orvel {

class TrackListEdits {
  public:
    // "<name> のコピー" in the interface language; when a track already has
    // that name, the first free "<that> 2", "<that> 3", ...
    static QString copyName(const QString &sourceName, const QList<MusicTrack> &tracks);

    // The track with a fresh identifier and every note under a fresh
    // identifier; everything else, the name included, unchanged.
    static MusicTrack duplicate(const MusicTrack &track);

    // The index the same track has after the track at `deleted` was removed
    // (`countAfter` tracks remain); when the current track itself went, the
    // one that took its place, or the new last track.
    static qsizetype currentIndexAfterDeleting(qsizetype current, qsizetype deleted,
                                               qsizetype countAfter);
};

} // namespace orvel
