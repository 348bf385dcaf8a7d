#pragma once

#include "import/ccs/ccs_element_tree.h"
#include "import/ccs/cevio_findings.h"
#include "import/import_findings.h"
#include "model/note_event.h"

#include <QList>
#include <cstdint>

namespace orvel {

class CCSTimeline;

// The notes of one CeVIO song and what was found while reading them: notes
// that cannot be placed are dropped and recorded, unreadable pitches are
// guessed and recorded, breaths and phonemes are taken over or recorded.
class CCSSongReader {
  public:
    using Index = CCSElementTree::Index;

    CCSSongReader(const CCSElementTree &tree, const CCSTimeline &timeline);

    // Reads the song's notes in document order, counting each kept note in
    // `keptNotes`; false as soon as that count passes the import note limit.
    bool readNotes(Index song, int64_t &keptNotes);

    // Lists the song's tuning curves, track-wide voice settings and mixes of
    // singing styles, none of which the song can carry.
    void collectTuningCurves(Index song);

    QList<NoteEvent> notes; // in reading order
    ImportFindings findings;
    CeVIOFindings cevio;

  private:
    std::optional<NoteEvent> readNote(Index element);
    void applyBreathAndPhonetic(Index element, NoteEvent &note);
    void collectScoreSettings(Index score);

    const CCSElementTree &m_tree;
    const CCSTimeline &m_timeline;
    int64_t m_lastKeptTick = 0;
};

} // namespace orvel
