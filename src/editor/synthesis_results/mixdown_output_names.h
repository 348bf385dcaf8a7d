#pragma once

#include "editor/synthesis_results/mixdown_kind.h"
#include "model/music_document.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// What a mixdown's results are called: the take's title and the tail of
// its output folder's name.
struct MixdownOutputNames {
    QString label;        // the take's title, through the text lookup
    QString folderSuffix; // "_all", "_track-Alto", "_bars3-5", "_bars3-5_track-Alto", "_file"

    friend bool operator==(const MixdownOutputNames &, const MixdownOutputNames &) = default;
};

// The names of a mixdown of `kind` over `document` singing `trackIndices`,
// with the editing model's loop ticks for the range kinds. The selected
// track's name is that of the first index when the kind sings the selected
// track only and the index names a track, else empty; in the folder suffix
// every "/" and blank of it becomes "_". The bars count from 1: the bar of
// `loopStart` and that of the later of `loopEnd` − 1 and `loopStart`.
MixdownOutputNames mixdownOutputNames(const MusicDocument &document, MixdownKind kind,
                                      const QList<qsizetype> &trackIndices, int64_t loopStart,
                                      int64_t loopEnd);

} // namespace orvel
