// Time for the whole score check of a 16-track song. The piano roll runs it
// on the main thread after every edit, on songs of up to 200,000 notes, so
// it must stay well under a second and grow linearly with the song.
#include "model/music_document.h"
#include "model/validation_issue.h"
#include "validation/voice_range.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// Varied lyrics, lengths and rests, so that most rules have work to do:
// readable kana, small kana, long vowels, marks, Latin, kanji, empty
// lyrics, short gaps and the odd chord.
orvel::MusicDocument makeSong(int noteCount)
{
    static const char *const lyrics[] = {
        "か", "きゃ", "っ", "ー", "さくら", "ン", "ヴァ", " あ ", "す’き", "ka",
        "がっこう", "ら", "ティ", "漢", "あ!", "", "よ", "しゅー", "ん", "ゆめ",
    };
    constexpr int lyricCount = sizeof(lyrics) / sizeof(lyrics[0]);
    static const int64_t lengths[] = {480, 240, 120, 720, 29, 160, 960, 44};
    static const int64_t gaps[] = {0, 0, 0, 3, 40, 0, 240, 0, 0, 1000};
    orvel::MusicDocument song;
    song.tracks.clear();
    constexpr int trackCount = 16;
    const int perTrack = noteCount / trackCount;
    for (int t = 0; t < trackCount; ++t) {
        orvel::MusicTrack track;
        track.characterName = t % 2 ? QStringLiteral("NAKUMO") : QString();
        int64_t tick = 0;
        for (int i = 0; i < perTrack; ++i) {
            orvel::NoteEvent note;
            note.tick = tick;
            note.duration = lengths[(i + t) % 8];
            note.pitch = 40 + (i * 7 + t) % 50;
            note.lyric = QString::fromUtf8(lyrics[(i * 3 + t) % lyricCount]);
            note.velocity = i % 97 == 0 ? 0 : 100;
            track.notes.append(note);
            if (i % 50 != 49) // every 50th note starts a chord with the next
                tick += note.duration + gaps[(i + t) % 10];
        }
        song.tracks.append(track);
    }
    song.tempoMap.append(orvel::TempoEvent{960000, 140});
    return song;
}

void BM_Validate(benchmark::State &state)
{
    orvel::VoiceRange::configure(QString(), QString());
    const orvel::MusicDocument song = makeSong(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(orvel::ValidationIssue::validate(song, 0, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Validate)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The time for 200,000 notes over the time for 20,000; linear work gives
// about 10, and more than 12 means something grows faster than the song.
// Each size keeps its fastest run, so that a busy machine does not decide.
void BM_ValidateScaling(benchmark::State &state)
{
    orvel::VoiceRange::configure(QString(), QString());
    const orvel::MusicDocument small = makeSong(20000);
    const orvel::MusicDocument large = makeSong(200000);
    double fastestSmall = std::numeric_limits<double>::infinity();
    double fastestLarge = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(orvel::ValidationIssue::validate(small, 0, false));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(orvel::ValidationIssue::validate(large, 0, false));
        const auto t2 = std::chrono::steady_clock::now();
        fastestSmall = std::min(fastestSmall, std::chrono::duration<double>(t1 - t0).count());
        fastestLarge = std::min(fastestLarge, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ms_20000"] = fastestSmall * 1000;
    state.counters["ms_200000"] = fastestLarge * 1000;
    state.counters["ratio_200000_to_20000"] = fastestLarge / fastestSmall;
}
BENCHMARK(BM_ValidateScaling)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
