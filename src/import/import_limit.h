#pragma once

#include "model/music_document.h"

#include <QString>
#include <cstdint>

namespace orvel {

// The limits every importer shares: a file may hold exactly maxNotes notes
// and maxTracks tracks; an import stops at the next note, and a song with
// more tracks is refused once read.
struct ImportLimit {
    static constexpr int64_t maxNotes = 200'000;
    // The song's own limit (the MIDI writer would stop at 65,534).
    static constexpr int64_t maxTracks = MusicDocument::kMaxTracks;

    // The error an importer reports when a file holds more notes than that.
    struct TooManyNotes {
        // The Japanese key with its placeholder; goes through translation first.
        static QString key();
        // The key with the limit filled in.
        static QString text();
    };

    // The error for a song with more tracks than that: the Japanese key
    // with its placeholder.
    struct TooManyTracks {
        static QString key();
    };
};

} // namespace orvel
