// MIDI import speed: the largest MIDI file of the shared corpus, and a
// generated file of 100,000 sung notes, reported as notes per second.
#include "import/midi/midi_file_parser.h"
#include "import/midi/midi_file_writer.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// Feeds MIDI bytes already held in memory to the parser, so reading the disk and generating the
// song stay out of the timing. The corpus search looks only at the folder itself and gives an
// empty path when nothing matches, which makes that benchmark skip. Both cases end in runImport,
// which stops at the first failed import.
QString largestCorpusMIDI()
{
    QDirIterator it(QStringLiteral(ORVEL_SHARED_CORPUS_DIR "/midi"),
                    {QStringLiteral("*.mid"), QStringLiteral("*.kar"), QStringLiteral("*.rmi")},
                    QDir::Files);
    QString best;
    qint64 bestSize = -1;
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().size() > bestSize) {
            bestSize = it.fileInfo().size();
            best = path;
        }
    }
    return best;
}

// Notes lie end to end, 240 ticks each. Every fifth one has an empty lyric, so 20,000 of 100,000
// reach the writer without text. If the writer returns no bytes, the result is an empty array.
QByteArray generatedSong(int notes)
{
    orvel::MusicDocument song;
    static const char *const syllables[] = {"さ", "く", "ら", "ー", "ひ", "か", "り"};
    song.tracks.first().notes.reserve(notes);
    for (int i = 0; i < notes; ++i)
        song.tracks.first().notes.append(
            orvel::NoteEvent(int64_t(i) * 240, 240, 60 + i % 12, 100,
                             i % 5 == 4 ? QString() : QString::fromUtf8(syllables[i % 7])));
    return orvel::MIDIFileWriter::write(song).bytes.value_or(QByteArray());
}

void runImport(benchmark::State &state, const QByteArray &bytes, bool isKaraoke)
{
    int64_t notes = 0;
    for (auto _ : state) {
        const orvel::MIDIImportResult result =
            orvel::MIDIFileParser::parse(bytes, QStringLiteral("bench"), isKaraoke);
        if (!result.ok()) {
            state.SkipWithError("import failed");
            return;
        }
        // Reset in each iteration so that the count stays that of one import. The counter below
        // multiplies it by the iterations itself: 100,000 notes in 3 iterations taking 0.3 seconds
        // together give 1,000,000 per second.
        notes = 0;
        for (const orvel::MusicTrack &track : result.document->tracks)
            notes += track.notes.size();
    }
    state.counters["notes_per_second"] = benchmark::Counter(
        static_cast<double>(notes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MIDILargestCorpusFile(benchmark::State &state)
{
    const QString path = largestCorpusMIDI();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("shared corpus not present");
        return;
    }
    state.SetLabel(QFileInfo(path).fileName().toStdString());
    runImport(state, file.readAll(), path.endsWith(QStringLiteral(".kar")));
}
BENCHMARK(BM_MIDILargestCorpusFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MIDIGenerated100k(benchmark::State &state)
{
    // Static, so repeated calls of this function reuse the bytes.
    static const QByteArray song = generatedSong(100'000);
    runImport(state, song, false);
}
BENCHMARK(BM_MIDIGenerated100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
