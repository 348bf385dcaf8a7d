#pragma once

#include "import/midi/midi_lyric_placement.h"
#include "import/midi/midi_onset_index.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

namespace orvel {

// Songs with several verses often stack one lyric event per verse on each
// note. Before placement each stack of three or more in a row is reduced to
// one verse: the first, or a later one where the passage repeats (verse 2 on
// the second pass). Unresolved stacks sing verse 1 and are offered verse 2.
class MIDIStackedVerses {
  public:
    struct Outcome {
        QSet<int64_t> unresolvedTicks;
        // Every text a reduced group had, by its tick.
        QMap<int64_t, QStringList> alternatives;
    };

    MIDIStackedVerses() = delete;

    static Outcome resolveStackedVerses(QList<MIDILyricGroup> &groups, const MIDIOnsetIndex &index);

    // One "secondVerse" record switching the notes that sing verse 1 at the
    // unresolved ticks to verse 2, or none when no such note was found.
    static std::optional<MIDIPendingNotice> verseNotice(const QList<NoteEvent> &notes,
                                                        const Outcome &outcome);
};

} // namespace orvel
