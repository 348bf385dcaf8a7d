#pragma once
// Which mark each note carries after a live check: at most one per note.
// Issues about a note mark it by their category, the later issue winning;
// import notices then mark the notes their places and jump target name,
// without overwriting any mark, the first notice winning.
#include "editor/live_check/note_issue.h"
#include "model/music_document.h"
#include "model/validation_issue.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace orvel {

class NoteIssueMarks {
  public:
    static QHash<QUuid, NoteIssue> build(const QList<ValidationIssue> &issues,
                                         const MusicDocument &song);

    // The mark an issue about a note gives it; none for categories that
    // draw nothing on the note.
    static std::optional<NoteIssue> markOfNoteIssue(ValidationIssue::Category category);
    // The mark an import notice of that category and severity gives the
    // notes it points at; none for an info.
    static std::optional<NoteIssue> markOfNotice(ValidationIssue::Category category,
                                                 ValidationIssue::Severity severity);
};

} // namespace orvel
