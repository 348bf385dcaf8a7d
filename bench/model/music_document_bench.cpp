// The song is a value with implicitly shared lists, a track's notes shared
// chunk by chunk: what an edit costs
// (copy the song, change one note) against copying every note, and what
// saving and opening a large song costs.
#include "support/bench_targets.h"
#include "model/music_document.h"
#include "model/song_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace orvel {
namespace {

constexpr int kTracks = 16;
constexpr int kNotes = 200'000;

// Built note by note, each lyric its own string.
const MusicDocument &largeSong()
{
    static const MusicDocument song = [] {
        static const char *const syllables[] = {"ら", "ん", "さ", "く", "ra", "la", "ー", "きゃ"};
        MusicDocument document;
        document.title = QStringLiteral("Benchmark");
        document.tracks.clear();
        for (int t = 0; t < kTracks; ++t) {
            MusicTrack track;
            track.name = QStringLiteral("Track %1").arg(t + 1);
            track.characterName = QStringLiteral("VOICE");
            track.notes.reserve(kNotes / kTracks);
            for (int i = 0; i < kNotes / kTracks; ++i) {
                track.notes.append(NoteEvent(int64_t(i) * 240, 240, 48 + (i * 7 + t) % 36,
                                             80 + i % 40, QString::fromUtf8(syllables[(i + t) % 8]),
                                             i % 5 == 0, i % 11 == 0));
            }
            document.tracks.append(std::move(track));
        }
        return document;
    }();
    return song;
}

// The same song as the program holds it after opening the file: equal
// lyrics share one string.
const MusicDocument &openedSong()
{
    static const MusicDocument song = *SongFile::read(SongFile::write(largeSong()).bytes).document;
    return song;
}

void BM_SongFileWrite(benchmark::State &state)
{
    const MusicDocument &song = openedSong();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const SongFileWriteResult written = SongFile::write(song);
        bytes = written.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SongFileWrite)->Unit(benchmark::kMillisecond);

void BM_SongFileRead(benchmark::State &state)
{
    const QByteArray bytes = SongFile::write(largeSong()).bytes;
    for (auto _ : state) {
        const SongFileReadResult read = SongFile::read(bytes);
        if (!read.ok())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read.document->tracks.size());
    }
}
BENCHMARK(BM_SongFileRead)->Unit(benchmark::kMillisecond);

ORVEL_BENCH_TARGET(songFileWrite, "BM_SongFileWrite", orvel::bench::atMost(150));
ORVEL_BENCH_TARGET(songFileRead, "BM_SongFileRead", orvel::bench::atMost(200));

// What one edit costs: copy the song (as the undo history does) and change
// one note of one track; the copy is released inside the loop too.
void copyAndEditOneNote(benchmark::State &state, const MusicDocument &song)
{
    for (auto _ : state) {
        MusicDocument copy = song;
        copy.tracks[7].notes[6000].pitch += 1;
        benchmark::DoNotOptimize(&std::as_const(copy.tracks[7].notes).at(6000));
    }
}

void BM_CopyAndEditOneNote(benchmark::State &state)
{
    copyAndEditOneNote(state, openedSong());
}
BENCHMARK(BM_CopyAndEditOneNote)->Unit(benchmark::kMicrosecond);

// The same on a song whose every lyric is its own string (typed note by note).
void BM_CopyAndEditOneNoteUnsharedLyrics(benchmark::State &state)
{
    copyAndEditOneNote(state, largeSong());
}
BENCHMARK(BM_CopyAndEditOneNoteUnsharedLyrics)->Unit(benchmark::kMicrosecond);

// The same edit without sharing: every note of every track copied into new
// storage, its texts included, as a song without shared lists would be.
MusicDocument deepCopyAndEditOneNote(const MusicDocument &song)
{
    MusicDocument copy = song;
    for (MusicTrack &track : copy.tracks) {
        NoteList notes;
        notes.reserve(track.notes.size());
        for (const NoteEvent &note : std::as_const(track.notes)) {
            NoteEvent deep = note;
            deep.lyric = QString(note.lyric.constData(), note.lyric.size());
            if (note.sourcePhonemes)
                deep.sourcePhonemes =
                    QString(note.sourcePhonemes->constData(), note.sourcePhonemes->size());
            notes.append(std::move(deep));
        }
        track.notes = std::move(notes);
    }
    copy.tracks[7].notes[6000].pitch += 1;
    return copy;
}

void BM_DeepCopyAllNotes(benchmark::State &state)
{
    const MusicDocument &song = openedSong();
    for (auto _ : state) {
        MusicDocument copy = deepCopyAndEditOneNote(song);
        benchmark::DoNotOptimize(&std::as_const(copy.tracks[7].notes).at(6000));
    }
}
BENCHMARK(BM_DeepCopyAllNotes)->Unit(benchmark::kMicrosecond);

// How many times cheaper an edit's copy is than copying every note; each
// kind keeps its fastest round, so that a busy machine does not decide.
void BM_SongCopyRatio(benchmark::State &state)
{
    const MusicDocument &song = openedSong();
    using Clock = std::chrono::steady_clock;
    double shared = std::numeric_limits<double>::infinity();
    double deep = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        constexpr int sharedCopies = 200;
        const auto t0 = Clock::now();
        for (int i = 0; i < sharedCopies; ++i) {
            MusicDocument copy = song;
            copy.tracks[7].notes[6000].pitch += 1;
            benchmark::DoNotOptimize(&std::as_const(copy.tracks[7].notes).at(6000));
        }
        const auto t1 = Clock::now();
        MusicDocument copy = deepCopyAndEditOneNote(song);
        benchmark::DoNotOptimize(&std::as_const(copy.tracks[7].notes).at(6000));
        const auto t2 = Clock::now();
        shared = std::min(shared, std::chrono::duration<double>(t1 - t0).count() / sharedCopies);
        deep = std::min(deep, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["deep_over_shared"] = deep / shared;
}
BENCHMARK(BM_SongCopyRatio)->Iterations(5)->Unit(benchmark::kMillisecond);
ORVEL_BENCH_TARGET(songCopyRatio, "BM_SongCopyRatio/iterations:5/deep_over_shared",
                   orvel::bench::atLeast(100));

} // namespace
} // namespace orvel
