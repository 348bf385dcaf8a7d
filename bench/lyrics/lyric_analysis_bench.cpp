// Time to analyse lyrics the way the validator does on every refresh:
// normalise, split into morae and count phonemes. The validator runs this
// for every note of a song of up to 200,000 notes, so it must stay linear.
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_syllables.h"
#include "lyrics/lyric_text.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QStringList makeLyrics(int count)
{
    // A mix of what songs carry: plain kana, small kana, long vowels,
    // katakana, marks, decomposed voicing marks, spaces and the odd kanji.
    static const char *const samples[] = {
        "か", "きゃ", "っ", "ー", "さくら", "ン", "ヴァ", " あ ", "す’き", "か\u3099",
        "がっこう", "ら", "ティ", "漢", "あ!", "", "\u200Bよ", "しゅー", "ん", "ゆめ",
    };
    constexpr int sampleCount = sizeof(samples) / sizeof(samples[0]);
    QStringList lyrics;
    lyrics.reserve(count);
    for (int i = 0; i < count; ++i)
        lyrics.append(QString::fromUtf8(samples[i % sampleCount]));
    return lyrics;
}

int64_t analyse(const QStringList &lyrics)
{
    int64_t total = 0;
    for (const QString &lyric : lyrics) {
        const QString normalized = orvel::LyricText::normalizeLyricText(lyric);
        total += orvel::LyricSyllables::splitIntoMorae(normalized).size();
        total += orvel::LyricAnalysis::phonemeCount(lyric);
    }
    return total;
}

void BM_AnalyseLyrics(benchmark::State &state)
{
    const QStringList lyrics = makeLyrics(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(analyse(lyrics));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnalyseLyrics)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The time for 200,000 lyrics over the time for 20,000; linear work gives
// about 10, and more than 12 means something grows faster than the song.
void BM_AnalyseLyricsScaling(benchmark::State &state)
{
    const QStringList small = makeLyrics(20000);
    const QStringList large = makeLyrics(200000);
    double ratio = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(analyse(small));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(analyse(large));
        const auto t2 = std::chrono::steady_clock::now();
        ratio = std::chrono::duration<double>(t2 - t1).count() /
                std::chrono::duration<double>(t1 - t0).count();
    }
    state.counters["ratio_200000_to_20000"] = ratio;
}
BENCHMARK(BM_AnalyseLyricsScaling)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
