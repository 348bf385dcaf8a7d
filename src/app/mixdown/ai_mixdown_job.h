#pragma once

#include "editor/synthesis_results/mixdown_kind.h"

#include <QString>

#include <optional>

namespace orvel {

// A mixdown the AI command channel asked for: created by the channel, filled
// in by the editor, shared by both (hold it in a std::shared_ptr).
struct AIMixdownJob {
    explicit AIMixdownJob(MixdownKind k) : kind(k) {}

    const MixdownKind kind;
    std::optional<QString> refusal; // why it did not start, or why it failed
    bool started = false;
    bool finished = false;
    bool succeeded = false;
    std::optional<QString> wavPath;
};

} // namespace orvel
