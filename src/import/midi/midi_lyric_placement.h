#pragma once

#include "import/midi/midi_pending_notice.h"
#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// What lyric placement did to one MIDI part: the notes with their lyrics,
// and the records through which the later passes report and undo its cuts,
// pulls and joins. A record names its notes by identifier and keeps their
// positions in `notes`, where the later passes look first.
struct MIDILyricPlacement {
    // A note whose lyric was joined from two or more lyric events.
    struct Combined {
        QUuid noteID;
        QStringList parts; // the joined texts, trimmed, in order
        qsizetype position = -1;
    };
    // A held note cut at a lyric, and the note added from the lyric on.
    struct Cut {
        QUuid cutID;
        QUuid addedID;
        QString text;
        int64_t count = 1;
        qsizetype cutPosition = -1;
        qsizetype addedPosition = -1;
    };
    // Notes whose start was pulled back to a lyric in the rest before them.
    struct Moved {
        QList<QUuid> ids;
        QList<int64_t> oldTicks; // where each of `ids` started before the pull
        std::optional<QString> restoreLyric;
        int64_t tick = 0;
        QString text;
        int64_t count = 1;
        QList<qsizetype> positions; // of each of `ids`
    };
    // Lyric texts that did not fit on the note.
    struct Overflow {
        QUuid noteID;
        QStringList texts;
        qsizetype position = -1;
    };

    static constexpr int64_t noSource = -1;

    // Notes keep their positions; notes added by cutting follow at the end.
    QList<NoteEvent> notes;
    // Parallel to notes: the placement number of every note that received a
    // lyric, noSource for the others. Notes that received one lyric together
    // share a number; the numbers count up from 0.
    QList<int64_t> lyricSources;
    MIDIPendingNotices pending;
    QList<Combined> combinedLyrics;
    QList<Cut> cutNotes;
    QList<Moved> movedNotes;
    QList<Overflow> overflowLyrics;
};

// The lyric events of one tick, in event order, texts as they stand.
struct MIDILyricGroup {
    int64_t tick = 0;
    QStringList texts;
};

} // namespace orvel

// A large file gives a record per lyric; the lists of them grow by moving bytes.
Q_DECLARE_TYPEINFO(orvel::MIDILyricPlacement::Combined, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(orvel::MIDILyricPlacement::Cut, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(orvel::MIDILyricPlacement::Moved, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(orvel::MIDILyricPlacement::Overflow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(orvel::MIDILyricGroup, Q_RELOCATABLE_TYPE);
