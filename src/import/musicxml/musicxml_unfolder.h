#pragma once

#include <QByteArray>
#include <cstdint>

namespace orvel {

// Plays repeats, voltas and D.C./D.S./Coda/Fine jumps out into a straight
// sequence of measures, so the reader sees the song as it is performed.
class MusicXMLUnfolder {
public:
    static constexpr int64_t kMeasureCap = 4000;

    struct UnfoldStats {
        bool capped = false;        // stopped at kMeasureCap measures
        int64_t dsWithoutSegno = 0; // D.S. jumps with no segno to go to
        int64_t codaMissing = 0;    // To Coda jumps with no coda
    };
    struct Result {
        QByteArray text;
        UnfoldStats stats;
    };

    MusicXMLUnfolder() = delete;

    static Result unfold(const QByteArray &partwise);
};

} // namespace orvel
