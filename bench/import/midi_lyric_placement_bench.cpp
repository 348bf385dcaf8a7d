// Lyric placement at scale: generated MIDI files whose every lyric sits off
// its note's start, half of them in the rest before a note (the note is
// pulled back to the lyric) and half inside a held note (the note is cut at
// the lyric); and files whose notes all sound under all their lyrics, each
// lyric cutting one of many held notes. The cost should grow as n log n: the
// 100,000-note file may take at most 15 times the 10,000-note one.
#include "support/bench_targets.h"
#include "support/median.h"
#include "support/midi_import_timing.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPpq = 480;

void appendVariableLength(QByteArray &out, uint32_t value)
{
    char bytes[5];
    int count = 0;
    bytes[count++] = char(value & 0x7F);
    while (value >>= 7)
        bytes[count++] = char(0x80 | (value & 0x7F));
    while (count > 0)
        out.append(bytes[--count]);
}

void appendBigEndian(QByteArray &out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

QByteArray lyricEvent(const char *utf8)
{
    const QByteArray text(utf8);
    QByteArray lyric("\xFF\x05");
    appendVariableLength(lyric, uint32_t(text.size()));
    return lyric + text;
}

// The events, offs before ons at a tick, as a one-track file.
QByteArray formatZeroFile(const std::multimap<int64_t, QByteArray> &events)
{
    QByteArray track;
    int64_t last = 0;
    for (const auto &[tick, bytes] : events) {
        appendVariableLength(track, uint32_t(tick - last));
        track += bytes;
        last = tick;
    }
    track += QByteArray("\x00\xFF\x2F\x00", 4);

    QByteArray file("MThd");
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2);
    appendBigEndian(file, 1, 2);
    appendBigEndian(file, kPpq, 2);
    file += "MTrk";
    appendBigEndian(file, uint32_t(track.size()), 4);
    return file + track;
}

// A format-0 file: note i starts at i * 480 ticks and sounds for 360, with a
// rest of 120 after it; its lyric lies 90 ticks before it (even notes) or
// 180 ticks into it (odd notes), both beyond the 60-tick snapping window.
QByteArray generatedFile(int notes)
{
    static const char *const syllables[] = {"さ", "く", "ら", "ひ", "か", "り", "は", "な"};
    std::multimap<int64_t, QByteArray> events; // tick -> event bytes; offs before ons at a tick
    for (int i = 0; i < notes; ++i) {
        const int64_t start = int64_t(i) * 480 + 120;
        const char pitch = char(60 + i % 12);
        events.emplace(start, QByteArray("\x90") + pitch + char(100));
        events.emplace(start + 360, QByteArray("\x80") + pitch + char(0));
        events.emplace(i % 2 == 0 ? start - 90 : start + 180, lyricEvent(syllables[i % 8]));
    }
    return formatZeroFile(events);
}

// Note i starts at 10 i ticks and every note sounds until all lyrics are
// sung; lyric i comes 10 i ticks after the last start, so each lyric finds
// every note held and cuts one.
QByteArray heldNotesFile(int notes)
{
    std::multimap<int64_t, QByteArray> events;
    const int64_t lyricsFrom = int64_t(notes) * 10 + 500;
    const int64_t notesEnd = lyricsFrom + int64_t(notes) * 10 + 1000;
    for (int i = 0; i < notes; ++i) {
        const char pitch = char(48 + i % 24);
        events.emplace(int64_t(i) * 10, QByteArray("\x90") + pitch + char(100));
        events.emplace(notesEnd + i, QByteArray("\x80") + pitch + char(0));
        events.emplace(lyricsFrom + int64_t(i) * 10, lyricEvent(i % 2 == 0 ? "ら" : "り"));
    }
    return formatZeroFile(events);
}

// Each iteration imports the 10,000-note file and the 100,000-note one in
// turn, so both sides see the same machine; each side's median over the
// iterations goes into the ratio, which one slow import cannot decide.
void timePlacement(benchmark::State &state, QByteArray (*generate)(int), const std::string &name)
{
    const QByteArray small = generate(10'000);
    const QByteArray large = generate(100'000);
    std::vector<double> smallMs, largeMs;
    if (!orvel::bench::timeImportsInTurn(state, small, large, smallMs, largeMs))
        return;
    const double smallMedian = orvel::bench::median(smallMs);
    const double largeMedian = orvel::bench::median(largeMs);
    orvel::bench::printFigure(name + "/10000_median", smallMedian, "ms");
    orvel::bench::printFigure(name + "/100000_median", largeMedian, "ms");
    orvel::bench::printFigure(name + "/ratio_100000_to_10000", largeMedian / smallMedian, "");
}

void BM_MIDILyricPlacementOffOnsets(benchmark::State &state)
{
    timePlacement(state, generatedFile, "BM_MIDILyricPlacementOffOnsets");
}
ORVEL_BENCH_TARGET(placementRatio, "BM_MIDILyricPlacementOffOnsets/ratio_100000_to_10000",
                   orvel::bench::atMost(15));
BENCHMARK(BM_MIDILyricPlacementOffOnsets)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_MIDILyricPlacementOverHeldNotes(benchmark::State &state)
{
    timePlacement(state, heldNotesFile, "BM_MIDILyricPlacementOverHeldNotes");
}
ORVEL_BENCH_TARGET(heldPlacementRatio, "BM_MIDILyricPlacementOverHeldNotes/ratio_100000_to_10000",
                   orvel::bench::atMost(15));
BENCHMARK(BM_MIDILyricPlacementOverHeldNotes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace
