#pragma once

#include "model/music_document.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The line that tells which tracks a mixdown of all tracks leaves out
// (MusicDocument::leftOutTrackIndices): their names, at most five and then
// how many more, which tracks such a mixdown sings and how to add one. It
// goes into the run's log and under the take in the synthesis overlay. None
// when nothing is left out; through the text lookup.
std::optional<QString> leftOutTracksLine(const MusicDocument &document,
                                         const QList<qsizetype> &leftOut);

} // namespace orvel
