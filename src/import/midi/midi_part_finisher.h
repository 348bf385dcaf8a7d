#pragma once

#include "import/import_limit.h"
#include "import/midi/midi_pending_notice.h"
#include "import/midi/midi_records.h"
#include "model/music_track.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

// Turns one MIDI part (the notes and lyric events of a track, or of one
// channel of it) into the song's tracks: places the lyrics, separates
// simultaneous sung lines, moves the notes of rolled chords to a muted
// accompaniment track, closes tiny gaps, marks melismas, reports several
// syllables on one note and the lyric repairs. Findings go to `pending`.
class MIDIPartFinisher {
  public:
    struct Part {
        QString name;
        QList<NoteEvent> notes;
        QList<MIDITextEvent> lyrics;
        QList<int64_t> onOrder; // parallel to notes: the note-on order in the track chunk
        int64_t ppq = 480;
        bool channelUndecided = false;
        // How many more tracks the song has room for.
        qsizetype trackRoom = ImportLimit::maxTracks;
    };

    using Companions = std::pair<NoteEvent, QList<NoteEvent>>;

    MIDIPartFinisher() = delete;

    // For each line: its track, then its accompaniment track when chord
    // notes were moved out of it; then one accompaniment track for the
    // lyric-less notes of separated lines. None when the part needs more
    // tracks than the song has room for: it stops as soon as that is
    // known, before the next track or notice.
    static std::optional<QList<MusicTrack>> makeTracks(const Part &part,
                                                       MIDIPendingNotices &pending);

    // The lyric-less notes of a chord struck just after its sung note: each
    // starts after the sung note, within half a beat and before its end, and
    // ends within a thirty-second note of its end.
    static QList<Companions> findArpeggioCompanions(const QList<NoteEvent> &line, int64_t ppq);

    // Lengthens every note that ends up to a thirty-second note before the
    // next start; the positions of the lengthened notes in the line, by tick.
    static QList<qsizetype> closeTinyGaps(QList<NoteEvent> &line, int64_t ppq);

    // The localised name of the muted tracks that receive moved notes.
    static QString accompanimentName();
};

} // namespace orvel
