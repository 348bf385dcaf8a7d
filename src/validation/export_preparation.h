#pragma once
#include "model/music_document.h"
#include "model/note_event.h"
#include "model/time_signature_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// What NEUTRINO is handed for a song before any MusicXML is written: the
// single melodic line of each track, the bar layout with NEUTRINO's bar
// limit, and the checks built on them. The MusicXML exporter, the synthesis
// gate, the log analysis, the score validation and the after-import passes
// use this one preparation so that what they report matches what is
// written. Stateless; every operation is a pure function of its arguments
// and may run on any thread.
class ExportPreparation {
public:
    // NEUTRINO refuses scores longer than this many bars.
    static constexpr int64_t barLimit = 2000;

    // One bar of the layout.
    struct Bar {
        int64_t startTick = 0;
        int64_t tpBar = 1; // length in ticks, at least 1
        TimeSignatureEvent ts; // the signature in force, as stored in the song

        int64_t endTick() const;
        friend bool operator==(const Bar &a, const Bar &b)
        {
            return a.startTick == b.startTick && a.tpBar == b.tpBar && a.ts.tick == b.ts.tick
                   && a.ts.numerator == b.ts.numerator && a.ts.denominator == b.ts.denominator;
        }
    };

    // A note the monophonic line shortened: `note` as it is in the song.
    struct OverlapTrim {
        NoteEvent note;
        int64_t exportedDuration = 0;
    };

    // A note of the monophonic line with the first tempo change strictly inside it.
    struct TempoInsideNote {
        NoteEvent note;
        int64_t tempoTick = 0;
    };

    // Notes of one track's line that the bar limit cuts off.
    struct BarLimitExcess {
        int64_t limitEnd = 0;           // where bar 2000 ends
        QList<NoteEvent> startingAfter; // start at or after limitEnd
        QList<NoteEvent> crossing;      // start before limitEnd, end after it
    };

    // The notes NEUTRINO sings for one track, in start order: of notes that
    // start together the one with a lyric wins, then one at least a
    // sixty-fourth long, then the one listed first; a note is cut where the
    // next kept note starts (never below 1 tick).
    static QList<NoteEvent> monophonic(const QList<NoteEvent> &notes, int64_t ticksPerQuarter);

    // The notes the monophonic line shortened, in line order.
    static QList<OverlapTrim> overlapTrims(const QList<NoteEvent> &notes, int64_t ticksPerQuarter);
    // The same, for a line already made by monophonic() from `notes`.
    static QList<OverlapTrim> overlapTrims(const QList<NoteEvent> &notes, const QList<NoteEvent> &line);

    // Bars from tick 0 to the first bar line beyond the song's last note end
    // plus half a bar; 1 to barLimit entries. With `logAtCap`, stopping at
    // the limit while the song needs more is written to the log.
    static QList<Bar> bars(const MusicDocument &document, bool logAtCap);

    // The track's notes that lie beyond the end of bar 2000; nothing when
    // the track fits or the index names no track with notes.
    static std::optional<BarLimitExcess> notesBeyondBarLimit(const MusicDocument &document,
                                                             qsizetype trackIndex);
    // The same, for the track's line already made by monophonic().
    static std::optional<BarLimitExcess> notesBeyondBarLimit(const MusicDocument &document,
                                                             qsizetype trackIndex, const QList<NoteEvent> &line);

    // Notes of the track's line during which the tempo changes, in start order.
    static QList<TempoInsideNote> tempoChangesInsideNotes(const MusicDocument &document,
                                                          qsizetype trackIndex);

    // Tells the user, through the song's import notices, which notes will be
    // split into tied pieces at a tempo change.
    static void appendTempoInsideNoteNotices(MusicDocument &document);

    // A tempo as MusicXML text: "120" for a value that is not a positive
    // number; otherwise clamped to 1...1000 and rounded to two decimals,
    // written without trailing zeros ("120", "120.5", "60.13").
    static QString formatBPM(double bpm);

private:
    static int64_t minimumRankedDuration(int64_t ticksPerQuarter);
    static int64_t layoutTarget(const MusicDocument &document);
    static QList<Bar> layOutBars(const MusicDocument &document, int64_t target, bool logAtCap);
    // Where bar 2000 ends, when the track's notes reach beyond it.
    static std::optional<int64_t> barLimitEndBefore(const MusicDocument &document, qsizetype trackIndex);
    static std::optional<BarLimitExcess> excessBeyond(const QList<NoteEvent> &line, int64_t limitEnd);
};

inline QString formatBPM(double bpm) { return ExportPreparation::formatBPM(bpm); }

} // namespace orvel
