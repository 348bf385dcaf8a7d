#pragma once

#include "import/ccs/cevio_findings.h"
#include "import/import_findings.h"
#include "model/note_event.h"

#include <QList>
#include <cstdint>

namespace orvel {

struct TSSLNNode;

// The notes of one readable VoiSona track (the root of its embedded tree)
// and what was found while reading them: notes that cannot be placed are
// dropped and recorded, unreadable pitches guessed and recorded, breaths,
// phonemes and per-note voice effects taken over or recorded.
class TSSLNTrackReader {
  public:
    explicit TSSLNTrackReader(const TSSLNNode &state);

    // Reads the notes in file order, counting each kept note in `keptNotes`;
    // false as soon as that count passes the import note limit.
    bool readNotes(int64_t &keptNotes);

    // Lists the track's tuning curves, track-wide voice settings and blends
    // of singing styles, none of which the song can carry.
    void collectTuningCurves();

    QList<NoteEvent> notes; // in reading order
    ImportFindings findings;
    CeVIOFindings cevio;

  private:
    std::optional<NoteEvent> readNote(const TSSLNNode &node);
    void applyNoteProperties(const TSSLNNode &node, NoteEvent &note);

    const TSSLNNode &m_state;
    int64_t m_lastKeptTick = 0;
};

} // namespace orvel
