#pragma once

namespace orvel {

struct MusicXMLParserState;

// Turns the <beats>/<beat-type> groups of one <time> into the part's metre:
// additive and composite signatures are summed, impossible ones clamped,
// and each change is recorded with a finding when it needed repair.
class TimeSignatureReader {
public:
    TimeSignatureReader() = delete;

    static void finish(MusicXMLParserState &state);
};

} // namespace orvel
