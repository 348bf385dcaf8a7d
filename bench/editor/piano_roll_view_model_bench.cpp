// What the editor's snapshot undo holds: 100 single-note edits through the
// editing model on a 16-track song of 200,000 notes. Each step keeps a whole
// song, but the song's lists are shared, so a step costs only the one note
// list its edit replaced. The figure must stay under a tenth of what 100 full
// copies of the song would take.
#include "editor/piano_roll_view_model.h"

#include "support/bench_targets.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace orvel {
namespace {

constexpr int kTracks = 16;
constexpr int kNotes = 200'000;
constexpr int kEdits = 100;

MusicDocument largeSong()
{
    static const char *const syllables[] = {"ら", "ん", "さ", "く", "ra", "la", "ー", "きゃ"};
    MusicDocument document;
    document.tracks.clear();
    for (int t = 0; t < kTracks; ++t) {
        MusicTrack track;
        track.characterName = QStringLiteral("VOICE");
        track.notes.reserve(kNotes / kTracks);
        for (int i = 0; i < kNotes / kTracks; ++i) {
            track.notes.append(NoteEvent(int64_t(i) * 240, 240, 48 + (i * 7 + t) % 36, 100,
                                         QString::fromUtf8(syllables[(i + t) % 8])));
        }
        document.tracks.append(std::move(track));
    }
    return document;
}

// Bytes the allocator has handed out and not taken back.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

void BM_UndoHistoryOfSingleNoteEdits(benchmark::State &state)
{
    double historyBytes = 0.0;
    double songBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double beforeSong = heapInUse();
        MusicDocument song = largeSong();
        songBytes = heapInUse() - beforeSong;
        PianoRollViewModel model(nullptr);
        model.setDocument(std::move(song));
        state.ResumeTiming();

        for (int edit = 0; edit < kEdits; ++edit) {
            model.pushUndo(QStringLiteral("編集"));
            MusicDocument edited = model.document();
            NoteEvent &note = edited.tracks[edit % kTracks].notes[(edit * 97) % (kNotes / kTracks)];
            note.pitch = note.pitch == 60 ? 61 : 60;
            model.setDocument(std::move(edited));
        }

        state.PauseTiming();
        if (model.undoStack().size() != kEdits)
            state.SkipWithError("the history lost steps");
        const double withHistory = heapInUse();
        model.resetUndoHistory();
        historyBytes = withHistory - heapInUse();
        state.ResumeTiming();
    }
    const double fullCopies = songBytes * kEdits;
    state.counters["history_bytes"] = historyBytes;
    state.counters["full_copies_bytes"] = fullCopies;
    state.counters["history_share"] = historyBytes / fullCopies;
    if (historyBytes >= fullCopies / 10.0)
        state.SkipWithError("the undo history holds a tenth of 100 full song copies or more");
}
BENCHMARK(BM_UndoHistoryOfSingleNoteEdits)->Unit(benchmark::kMillisecond)->Iterations(1);
ORVEL_BENCH_TARGET(undoHistoryShare, "BM_UndoHistoryOfSingleNoteEdits/iterations:1/history_share",
                   orvel::bench::atMost(0.1));

} // namespace
} // namespace orvel
