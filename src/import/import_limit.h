#pragma once

#include <QString>
#include <cstdint>

namespace orvel {

// The note limit every importer shares: a file may hold exactly maxNotes
// notes; an import stops at the next one.
struct ImportLimit {
    static constexpr int64_t maxNotes = 200'000;

    // The error an importer reports when a file holds more notes than that.
    struct TooManyNotes {
        // The Japanese key with its placeholder; goes through translation first.
        static QString key();
        // The key with the limit filled in.
        static QString text();
    };
};

} // namespace orvel
