#pragma once
// Tempo, metre and their notices for the readers of other editors' projects.
// Such files may hold what the song cannot keep: several tempos at one
// position, tempos of zero or beyond 1000, several metres in one bar, metres
// in bars before the song starts, odd numerators and denominators. These
// routines settle duplicates (the value written last wins), clamp into the
// song's ranges and record each change as a notice without a track whose
// place shows the source value and the value used, joined by " ⇒ ".

#include "model/tempo_event.h"
#include "model/time_signature_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// One tempo as a file gave it: the tick, already converted to the song's
// ticks, and the beats per minute (absent when the file had no number).
struct SourceTempoEntry {
    int64_t tick = 0;
    std::optional<double> bpm;
};

// One metre at a bar as a file gave it. Bar 0 is where the song starts;
// negative bars lie before it.
struct SourceMeterEntry {
    int64_t bar = 0;
    std::optional<double> n; // numerator as written
    std::optional<double> d; // denominator as written
    // Made by a reader rather than read (a copy of the first metre at bar 0):
    // clamped without a notice.
    bool quiet = false;
    // Set when several different metres stood in the bar: the place text of
    // the duplicate notice.
    std::optional<QString> folded;
};

// 120 for a missing, non-finite, zero or negative tempo; otherwise held to
// 1...1000.
double sourceTempoClamp(std::optional<double> bpm);

// "4/4", "7/3", "?/4": the metre as written.
QString sourceMeterText(const SourceMeterEntry &entry);

// One event per tick, ascending; of several tempos at a tick the last in
// file order is used ("100・130 ⇒ 130"), each clamped ("0 ⇒ 120").
QList<TempoEvent> sanitizedSourceTempos(const QList<SourceTempoEntry> &entries,
                                        MusicDocument &document);

// Metres before the song: when no metre stands at bar 0, those of the latest
// bar before it move to bar 0; every other one is dropped with a place
// "4/4（小節の番号 -2）".
QList<SourceMeterEntry> resolveMetersBeforeStart(const QList<SourceMeterEntry> &entries,
                                                 MusicDocument &document);

// One entry per bar, ascending, the last written of each bar; records
// nothing, but marks a bar that held different metres in `folded`.
QList<SourceMeterEntry> lastMeterPerBar(const QList<SourceMeterEntry> &entries);

// The time signatures at the ticks of their bars (each bar as long as the
// metre before it makes it), clamped through the song's time-signature
// repair; ticks saturate at the tick ceiling.
QList<TimeSignatureEvent> timeSignaturesFromMeters(const QList<SourceMeterEntry> &entries,
                                                   int64_t ppq, MusicDocument &document);

} // namespace orvel
