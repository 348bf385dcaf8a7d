#pragma once
#include "model/note_event.h"

#include <QList>
#include <QString>

namespace orvel {

class IssueTexts {
public:
    // The distinct note names in order: the first six joined by "・", then
    // "…" when there are seven or more.
    static QString nameList(const QList<NoteEvent> &notes);
};

} // namespace orvel
