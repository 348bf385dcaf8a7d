#pragma once

#include <QStringList>

namespace orvel {

// The names of the import formats from which only a song's first tempo is
// read; tempo changes later in the song are lost. Every reader takes the
// whole tempo track today, so the list is empty; a reader that ever keeps
// only the first tempo adds its format's name here, and the user guide then
// warns about it.
const QStringList &firstTempoOnlyFormats();

} // namespace orvel
