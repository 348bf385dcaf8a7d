// Lyric placement at scale: generated MIDI files whose every lyric sits off
// its note's start, half of them in the rest before a note (the note is
// pulled back to the lyric) and half inside a held note (the note is cut at
// the lyric); and files whose notes all sound under all their lyrics, each
// lyric cutting one of many held notes. The cost should grow as n log n: the
// 100,000-note file may take at most 15 times the 10,000-note one.
#include "import/midi/midi_file_parser.h"
#include "support/bench_targets.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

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

// The best of a few imports, in milliseconds.
double importMilliseconds(const QByteArray &file, int rounds)
{
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const orvel::MIDIImportResult result =
            orvel::MIDIFileParser::parse(file, QStringLiteral("bench"), false);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(result);
        if (!result.ok())
            return -1;
        best = round == 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}

// Times the import of one generated file; the 100,000-note run prints its
// ratio to the 10,000-note run of the same benchmark.
void timePlacement(benchmark::State &state, QByteArray (*generate)(int), double &tenThousand,
                   const char *ratioName)
{
    const int notes = int(state.range(0));
    const QByteArray file = generate(notes);
    double milliseconds = 0;
    for (auto _ : state) {
        // As many rounds at either size: the best of more rounds is the
        // luckier, which would favour one side of the ratio.
        milliseconds = importMilliseconds(file, 3);
        if (milliseconds < 0) {
            state.SkipWithError("import failed");
            return;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
    if (notes == 10'000)
        tenThousand = milliseconds;
    else if (tenThousand > 0)
        orvel::bench::printFigure(ratioName, milliseconds / tenThousand, "");
}

void BM_MIDILyricPlacementOffOnsets(benchmark::State &state)
{
    static double tenThousand = 0;
    timePlacement(state, generatedFile, tenThousand,
                  "BM_MIDILyricPlacementOffOnsets/ratio_100000_to_10000");
}
ORVEL_BENCH_TARGET(placementRatio, "BM_MIDILyricPlacementOffOnsets/ratio_100000_to_10000",
                   orvel::bench::atMost(15));
BENCHMARK(BM_MIDILyricPlacementOffOnsets)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_MIDILyricPlacementOverHeldNotes(benchmark::State &state)
{
    static double tenThousand = 0;
    timePlacement(state, heldNotesFile, tenThousand,
                  "BM_MIDILyricPlacementOverHeldNotes/ratio_100000_to_10000");
}
ORVEL_BENCH_TARGET(heldPlacementRatio, "BM_MIDILyricPlacementOverHeldNotes/ratio_100000_to_10000",
                   orvel::bench::atMost(15));
BENCHMARK(BM_MIDILyricPlacementOverHeldNotes)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
