#include "import/midi/midi_note_lookup.h"

namespace orvel {

const NoteEvent *MIDINoteLookup::find(const QUuid &id, qsizetype hint) const
{
    // Identifiers are unique within a part: the note at the hint is the one.
    if (hint >= 0 && hint < m_notes.size() && m_notes.at(hint).id == id)
        return &m_notes.at(hint);
    if (!m_positions) {
        QHash<QUuid, qsizetype> &positions = m_positions.emplace();
        positions.reserve(m_notes.size());
        for (qsizetype i = 0; i < m_notes.size(); ++i) {
            if (!positions.contains(m_notes.at(i).id))
                positions.insert(m_notes.at(i).id, i);
        }
    }
    const auto found = m_positions->constFind(id);
    return found == m_positions->cend() ? nullptr : &m_notes.at(*found);
}

} // namespace orvel
