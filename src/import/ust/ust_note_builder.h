#pragma once

#include "import/import_findings.h"
#include "import/ust/ust_parser.h"
#include "model/note_event.h"

#include <QList>
#include <cstdint>
#include <optional>

namespace orvel {

// Turns raw UST sections into the track's notes in one pass: rests and
// zero-length sections make no note, consonant and vowel links are folded
// into the note before them, marks and prefixes are taken off lyrics, and
// everything the song cannot carry is written into the track's findings.
class USTNoteBuilder {
  public:
    explicit USTNoteBuilder(ImportFindings &findings) : m_findings(findings) {}

    // The notes in source order, before the shared note pass.
    QList<NoteEvent> build(const QList<USTParser::RawNote> &rawNotes);

  private:
    void take(const USTParser::RawNote &raw, const std::optional<QString> &nextLyric);
    bool foldIntoPrevious(const USTParser::RawNote &raw, const QString &trimmed,
                          const std::optional<QString> &nextLyric);
    void addNote(const USTParser::RawNote &raw, const QString &trimmed);

    ImportFindings &m_findings;
    QList<NoteEvent> m_notes;
    int64_t m_tick = 0;
    // Where the section started during which the tick first passed the
    // last tick a note can start at.
    std::optional<int64_t> m_firstBeyondTick;
};

} // namespace orvel
