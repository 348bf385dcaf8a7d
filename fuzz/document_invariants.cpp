/*
 * Holds an import's result to its promises and sums it up in one line. The first breach ends the
 * process, so later lines may rely on earlier checks. The song check also stands alone, for songs
 * changed by edits.
 */
#include "document_invariants.h"

#include "fuzz_target.h"
#include "model/ticks.h"

#include <cmath>

namespace orvel::fuzz {

void checkImportedDocument(const MusicDocument &document)
{
    // ppq has no bound of its own: the song file keeps what it stores, and
    // every user of it takes max(ppq, 1).
    for (const MusicTrack &track : document.tracks) {
        for (const NoteEvent &note : track.notes) {
            ORVEL_FUZZ_CHECK(note.tick >= 0 && note.tick <= tickCeiling);
            ORVEL_FUZZ_CHECK(note.duration >= 0 && note.duration <= tickCeiling);
        }
    }
    for (const TempoEvent &tempo : document.tempoMap) {
        // NaN and infinity would fail the range check below too; this one names that cause in the
        // message.
        ORVEL_FUZZ_CHECK(std::isfinite(tempo.bpm));
        ORVEL_FUZZ_CHECK(tempo.bpm >= 1.0 && tempo.bpm <= 1000.0);
    }
}

void checkImportResult(const ScoreImportResult &result)
{
    // Fails when both or neither are set, so past the error branch the document can be
    // dereferenced.
    ORVEL_FUZZ_CHECK(result.document.has_value() != result.error.has_value());
    if (result.error) {
        ORVEL_FUZZ_CHECK(!result.error->localizedDescription().isEmpty());
        return;
    }
    checkImportedDocument(*result.document);
}

std::string describeImportResult(const ScoreImportResult &result)
{
    // With neither song nor error, the line is just "error: ".
    if (!result.document)
        return "error: " + (result.error ? result.error->key.toStdString() : std::string());
    int64_t notes = 0;
    for (const MusicTrack &track : result.document->tracks)
        notes += track.notes.size();
    const qsizetype tracks = result.document->tracks.size();
    return "song: " + std::to_string(tracks) + (tracks == 1 ? " track, " : " tracks, ") +
           std::to_string(notes) + (notes == 1 ? " note" : " notes");
}

} // namespace orvel::fuzz
