#pragma once

#include "model/music_document.h"

#include <QStringList>

namespace orvel {

// One text per track, in order: identifier, volume, pan, mute and solo joined
// by "|". Two songs have equal signatures exactly when their track lists and
// every track's mix are equal, which tells an undo whether the mix players
// must be told.
QStringList mixSignature(const MusicDocument &document);

} // namespace orvel
