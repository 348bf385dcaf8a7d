#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"
#include "ai/mcp_response.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace orvel {

// pitch.summary and the five edits of the synthesised pitch curve (vibrato,
// smooth, flatten, reset, draw). The client speaks in ticks and MIDI pitches;
// each edit that changes a frame is one undo step of the editor's curve.
class McpPitchCommands {
  public:
    McpPitchCommands() = delete;
    static McpResponse run(const McpRequest &request, const McpHost &host);

    // The frame of a curve time, the fraction dropped; none when the time is
    // not finite or lies so far out that no frame index could name it.
    static std::optional<int64_t> frameAt(double seconds, double frameIntervalSec);
    // 440 Hz · 2^((pitch + transpose − 69) / 12) in double, stored as float.
    static float frequency(double pitch, int64_t transposeSemitones);
    // The frames [first, last] swung by a vibrato starting at phase 0.
    static void applyVibrato(QList<float> &frames, qsizetype first, qsizetype last, double frameIntervalSec,
                             double depthCent, double rateHz);
};

} // namespace orvel
