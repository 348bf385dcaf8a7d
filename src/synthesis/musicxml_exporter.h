#pragma once
#include "model/music_document.h"
#include "model/note_event.h"
#include "validation/export_preparation.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// The MusicXML text NEUTRINO reads for a song, written from the
// preparation (ExportPreparation in the validation layer: the single melodic
// line of each track and the bar layout with NEUTRINO's bar limit), so that
// what the checks report matches what is written. Stateless; every
// operation is a pure function of its arguments and may run on any thread.
class MusicXMLExporter {
public:
    // The sung line of one track (ExportPreparation::monophonic).
    static QList<NoteEvent> monophonic(const QList<NoteEvent> &notes, int64_t ticksPerQuarter)
    {
        return ExportPreparation::monophonic(notes, ticksPerQuarter);
    }

    // The MusicXML 3.1 partwise text NEUTRINO's label converter reads, also
    // used for the user's MusicXML export: every track of the document, muted
    // or not, as parts "P1", "P2"... in track order, each the track's
    // monophonic line laid out in bars. To sing or export one track, pass
    // documentWithTrack() of it.
    static QString exportDocument(const MusicDocument &document);

    struct NoteType {
        QString type; // "64th" ... "breve"
        int dots = 0;
        friend bool operator==(const NoteType &, const NoteType &) = default;
    };
    struct PitchSpelling {
        QString step; // "C" ... "B", sharps only
        int alter = 0;
        int64_t octave = 4;
        friend bool operator==(const PitchSpelling &, const PitchSpelling &) = default;
    };
    struct TickRange {
        int64_t start = 0;
        int64_t end = 0;
        friend bool operator==(const TickRange &, const TickRange &) = default;
    };

    // XML-invalid characters removed, then & < > " escaped; ' is kept.
    static QString xmlEscape(const QString &text);
    // The written type of a length: exact (with up to two dots), else the
    // type of a triplet's written value, else the nearest type.
    static NoteType noteType(int64_t ticks, int64_t ppq);
    static PitchSpelling pitchSpelling(int64_t pitch);
    // start...end cut at every tempo tick strictly inside it.
    static QList<TickRange> splitAtTempoChanges(int64_t start, int64_t end,
                                                const QList<int64_t> &tempoTicks);
    // The fifths of the last key signature at or before the tick; 0 without one.
    static int64_t keyFifths(const MusicDocument &document, int64_t tick);
};

} // namespace orvel
