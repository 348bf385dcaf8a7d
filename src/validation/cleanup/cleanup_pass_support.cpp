/*
 * Deletes notes by id, returning before the list is touched when no id is given.
 */
#include "validation/cleanup/cleanup_pass_support.h"

namespace orvel {

void CleanupPassSupport::removeNotes(NoteList &notes, const QSet<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    notes.removeIf([&ids](const NoteEvent &note) { return ids.contains(note.id); });
}

} // namespace orvel
