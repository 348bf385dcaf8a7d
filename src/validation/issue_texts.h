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

    // Two localised sentences shown as one paragraph. Japanese and Chinese
    // sentences follow each other directly; a sentence that ends in ASCII
    // punctuation (English, Korean) is followed by a space.
    static QString runOn(const QString &first, const QString &second);
};

} // namespace orvel
