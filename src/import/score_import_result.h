#pragma once

#include "import/score_import_error.h"
#include "model/music_document.h"

#include <optional>

namespace orvel {

// What an import gives: the song, or the error whose description the caller
// shows. Exactly one of the two is set.
struct ScoreImportResult {
    std::optional<MusicDocument> document;
    std::optional<ScoreImportError> error;

    bool ok() const { return document.has_value(); }

    static ScoreImportResult success(MusicDocument document)
    {
        return ScoreImportResult{std::move(document), std::nullopt};
    }
    static ScoreImportResult failure(ScoreImportError error)
    {
        return ScoreImportResult{std::nullopt, std::move(error)};
    }
};

} // namespace orvel
