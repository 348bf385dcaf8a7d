// A MIDI file's import costs in step with its size when thousands of lyrics
// fall on few notes: the fuzz unit of 6,000 unended notes of one pitch and
// 10,800 one-letter lyrics at the tick ceiling, and the files made of its
// track events two, four and eight times over (the end of the track once),
// whose lyrics all meet at the ceiling. Each iteration imports the unit and
// the larger file in turn; the medians and their ratio are the figures, the
// ratio near the fold for linear work.
//
// And one note with 2,500 or 40,000 lyric events at tick 0 that never end
// the kana reading: long vowel marks, zero-width spaces, or lone voicing
// marks. They all join on the note, so each must cost in step with itself.
#include "support/bench_targets.h"
#include "support/format_zero_midi.h"
#include "support/midi_import_timing.h"
#include "support/scaling_ratio.h"

#include <QByteArray>
#include <QFile>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr char kUnit[] =
    ORVEL_MIDI_REGRESSIONS_DIR "/thousands-of-lyrics-at-the-tick-ceiling.mid";
const QByteArray kEndOfTrack("\x00\xFF\x2F\x00", 4);

uint32_t bigEndian(const QByteArray &bytes, qsizetype at)
{
    uint32_t value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(bytes.at(at + i));
    return value;
}

// The unit's one track with its events `fold` times, the end of the track
// once; empty when the unit is not the one-track file it should be.
QByteArray folded(const QByteArray &unit, int fold)
{
    constexpr qsizetype kHeader = 14;
    if (unit.size() < kHeader + 8 || unit.mid(kHeader, 4) != "MTrk")
        return {};
    const QByteArray track = unit.mid(kHeader + 8, bigEndian(unit, kHeader + 4));
    if (!track.endsWith(kEndOfTrack))
        return {};
    const QByteArray events = track.first(track.size() - kEndOfTrack.size());
    const QByteArray body = events.repeated(fold) + kEndOfTrack;
    QByteArray file = unit.first(kHeader) + "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8)
        file.append(char((body.size() >> shift) & 0xFF));
    return file + body;
}

void BM_MIDIManyLyricsFolded(benchmark::State &state)
{
    const int fold = int(state.range(0));
    QFile file(QString::fromUtf8(kUnit));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the fuzz unit is missing");
        return;
    }
    const QByteArray unit = file.readAll();
    const QByteArray many = folded(unit, fold);
    if (many.isEmpty()) {
        state.SkipWithError("the fuzz unit is not a one-track file");
        return;
    }
    std::vector<double> unitMs, manyMs;
    if (!orvel::bench::timeImportsInTurn(state, unit, many, unitMs, manyMs))
        return;
    orvel::bench::setScalingCounters(state, "1fold", unitMs, std::to_string(fold) + "fold", manyMs);
}
BENCHMARK(BM_MIDIManyLyricsFolded)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
ORVEL_BENCH_TARGET(manyLyrics8Fold, "BM_MIDIManyLyricsFolded/8/iterations:5/manual_time/ms_8fold",
                   orvel::bench::atMost(1000));
ORVEL_BENCH_TARGET(manyLyrics8FoldRatio,
                   "BM_MIDIManyLyricsFolded/8/iterations:5/manual_time/ratio_8fold_to_1fold",
                   orvel::bench::atMost(12));

// One note sounding a quarter note from tick 0 under `count` lyric events
// at tick 0.
QByteArray lyricsOnOneNote(const QByteArray &piece, int count)
{
    using namespace orvel::bench;
    const QByteArray lyric = lyricAtSameTick(piece);
    QByteArray events = noteOnAtSameTick(60);
    events.reserve(events.size() + lyric.size() * count + 8);
    for (int i = 0; i < count; ++i)
        events += lyric;
    appendVariableLength(events, 480);
    events += QByteArray("\x80\x3C\x00", 3);
    return formatZeroFile(events);
}

void BM_MIDILyricsOnOneNote(benchmark::State &state, const char *piece)
{
    const QByteArray few = lyricsOnOneNote(QByteArray(piece), 2'500);
    const QByteArray many = lyricsOnOneNote(QByteArray(piece), 40'000);
    std::vector<double> fewMs, manyMs;
    if (!orvel::bench::timeImportsInTurn(state, few, many, fewMs, manyMs))
        return;
    orvel::bench::setScalingCounters(state, "2500", fewMs, "40000", manyMs);
}
BENCHMARK_CAPTURE(BM_MIDILyricsOnOneNote, long_vowel_marks, "\u30FC")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MIDILyricsOnOneNote, zero_width_spaces, "\u200B")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MIDILyricsOnOneNote, lone_voicing_marks, "\u3099")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
// 16 times the events: linear work stays well under 24 times the time.
ORVEL_BENCH_TARGET(longVowelMarks40000,
                   "BM_MIDILyricsOnOneNote/long_vowel_marks/iterations:3/manual_time/ms_40000",
                   orvel::bench::atMost(1000));
ORVEL_BENCH_TARGET(longVowelMarksRatio,
                   "BM_MIDILyricsOnOneNote/long_vowel_marks/iterations:3/manual_time/ratio_40000_to_2500",
                   orvel::bench::atMost(24));
ORVEL_BENCH_TARGET(zeroWidthSpaces40000,
                   "BM_MIDILyricsOnOneNote/zero_width_spaces/iterations:3/manual_time/ms_40000",
                   orvel::bench::atMost(1000));
ORVEL_BENCH_TARGET(zeroWidthSpacesRatio,
                   "BM_MIDILyricsOnOneNote/zero_width_spaces/iterations:3/manual_time/ratio_40000_to_2500",
                   orvel::bench::atMost(24));
ORVEL_BENCH_TARGET(loneVoicingMarks40000,
                   "BM_MIDILyricsOnOneNote/lone_voicing_marks/iterations:3/manual_time/ms_40000",
                   orvel::bench::atMost(1000));
ORVEL_BENCH_TARGET(loneVoicingMarksRatio,
                   "BM_MIDILyricsOnOneNote/lone_voicing_marks/iterations:3/manual_time/ratio_40000_to_2500",
                   orvel::bench::atMost(24));

} // namespace
