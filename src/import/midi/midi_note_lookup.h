#pragma once

#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace orvel {

// Finds the notes of a line that placement's records name. A record keeps
// where its note was when it was made; while the line still holds that note
// there, it is found without a table. Otherwise a table of positions by
// identifier over the whole line is built, once, on the first miss (the
// first of a repeated identifier wins).
class MIDINoteLookup {
  public:
    explicit MIDINoteLookup(const QList<NoteEvent> &notes) : m_notes(notes) {}

    const QList<NoteEvent> &notes() const { return m_notes; }

    // The note with the identifier, looked for first at `hint`; null when
    // the line does not hold it.
    const NoteEvent *find(const QUuid &id, qsizetype hint = -1) const;

  private:
    const QList<NoteEvent> &m_notes;
    mutable std::optional<QHash<QUuid, qsizetype>> m_positions;
};

} // namespace orvel
