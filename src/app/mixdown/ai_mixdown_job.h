#pragma once

#include "editor/synthesis_results/mixdown_kind.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// A mixdown the AI command channel asked for: created by the channel, filled
// in by the editor, shared by both (hold it in a std::shared_ptr).
struct AIMixdownJob {
    explicit AIMixdownJob(MixdownKind k, bool replace = false) : kind(k), replaceEdits(replace) {}

    // A track that can be heard and has notes but that the run does not sing.
    struct NotSungTrack {
        qsizetype index = 0; // in the song's track list
        QString name;
        friend bool operator==(const NotSungTrack &, const NotSungTrack &) = default;
    };

    const MixdownKind kind;
    // Sing from the score even over pitch or timing edits not sung yet,
    // which the run then replaces; without it such a request is refused.
    const bool replaceEdits;
    QList<NotSungTrack> notSung; // set when the run starts; empty when all are sung
    std::optional<QString> refusal; // why it did not start, or why it failed
    bool started = false;
    bool finished = false;
    bool succeeded = false;
    std::optional<QString> wavPath;
};

} // namespace orvel
