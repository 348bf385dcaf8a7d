#pragma once

#include "model/music_document.h"
#include "model/phoneme.h"

#include <QList>
#include <QString>

#include <variant>

namespace orvel {

// One step of the editor's snapshot undo: a copy, taken before a change, of
// whatever the change may alter. Song copies are cheap because the song's lists
// are implicitly shared; an entry keeps alive only the lists edited after it.
struct UndoEntry
{
    enum class Kind { Doc, F0, Timing };

    // Doc: the whole song. F0: the frames of the edited pitch curve (Hz, 0 =
    // unvoiced; the frame interval is not kept). Timing: the edited phoneme rows.
    std::variant<MusicDocument, QList<float>, QList<Phoneme>> payload;
    QString label;

    Kind kind() const { return static_cast<Kind>(payload.index()); }

    // The label of an ordinary edit of notes or of the song's events.
    static QString editLabel() { return QStringLiteral("編集"); }

    static UndoEntry doc(MusicDocument document, QString label)
    {
        return {std::move(document), std::move(label)};
    }
    static UndoEntry f0(QList<float> frequencies, QString label)
    {
        return {std::move(frequencies), std::move(label)};
    }
    static UndoEntry timing(QList<Phoneme> phonemes, QString label)
    {
        return {std::move(phonemes), std::move(label)};
    }
};

} // namespace orvel
