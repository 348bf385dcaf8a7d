// UST import speed: the largest .ust of the shared corpus, a generated file
// of 200,000 sung notes (the most an import takes), a Chinese-encoded file
// whose encoding is guessed line by line, and random bytes (the guess's
// worst case), reported per run and as notes or megabytes per second.
#include "import/ust/ust_parser.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

QByteArray generatedUST(int notes, const QByteArray &lyric)
{
    QByteArray text = "[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=120\nProjectName=bench\n";
    text.reserve(notes * 120);
    for (int i = 0; i < notes; ++i) {
        text += "[#" + QByteArray::number(i).rightJustified(4, '0') +
                "]\nLength=" + QByteArray::number(240 + (i % 4) * 120) + "\nLyric=" + lyric +
                "\nNoteNum=" + QByteArray::number(55 + i % 12) +
                "\nPreUtterance=\nVelocity=100\nIntensity=100\nModulation=0\n"
                "PBS=-40;0\nPBW=80\nEnvelope=0,5,35,0,100,100,0\n";
    }
    return text + "[#TRACKEND]\n";
}

void runImport(benchmark::State &state, const QByteArray &bytes)
{
    int64_t notes = 0;
    for (auto _ : state) {
        const orvel::USTImportResult result =
            orvel::USTParser().parse(bytes, QStringLiteral("bench"));
        notes = result.ok() ? result.document->tracks.first().notes.size() : 0;
        benchmark::DoNotOptimize(notes);
    }
    state.counters["notes_per_second"] =
        benchmark::Counter(double(notes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["megabytes_per_second"] = benchmark::Counter(
        double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_USTGenerated200k(benchmark::State &state)
{
    static const QByteArray text = generatedUST(200'000, "\xE3\x81\x82");
    runImport(state, text);
}
BENCHMARK(BM_USTGenerated200k)->Unit(benchmark::kMillisecond)->Iterations(3);

// GBK kana (あ is A4 A2) ending in ん (A4 F3): not Japanese, so every line is
// scored in five encodings.
void BM_USTGuessedGBK20k(benchmark::State &state)
{
    static const QByteArray text = generatedUST(20'000, "\xA4\xA2\xA4\xF3");
    runImport(state, text);
}
BENCHMARK(BM_USTGuessedGBK20k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_USTRandomBytes4MiB(benchmark::State &state)
{
    static const QByteArray noise = [] {
        QByteArray bytes(4 << 20, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    runImport(state, noise);
}
BENCHMARK(BM_USTRandomBytes4MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_USTLargestCorpusFile(benchmark::State &state)
{
    QString largest;
    qint64 size = -1;
    QDirIterator it(QStringLiteral(ORVEL_SHARED_CORPUS_DIR "/ust"), {QStringLiteral("*.ust")},
                    QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().size() > size) {
            size = it.fileInfo().size();
            largest = path;
        }
    }
    QFile file(largest);
    if (largest.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("shared corpus not present");
        return;
    }
    runImport(state, file.readAll());
}
BENCHMARK(BM_USTLargestCorpusFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
