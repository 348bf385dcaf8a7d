// MusicXML import speed: two large scores of the shared corpus, the whole
// MusicXML and .mxl corpus, and a generated four-part score of 100,000 notes
// with the peak memory of its import.
#include "import/musicxml/musicxml_parser.h"
#include "support/bench_targets.h"
#include "support/memory_meter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

struct ScoreFile {
    QString name;
    QByteArray bytes;
};

// Four parts of 25,000 notes each, one bar of four quarters at a time, one
// note in eight tied to the one before, each note but a tie's second with a lyric:
// about 20 MB, 87,500 notes once ties are joined.
QByteArray generatedScore(int notesPerPart, int parts)
{
    static const char *const steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    QByteArray score = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<score-partwise version=\"3.1\">\n  <part-list>\n";
    for (int p = 1; p <= parts; ++p)
        score += "    <score-part id=\"P" + QByteArray::number(p) + "\"><part-name>Voice " +
                 QByteArray::number(p) + "</part-name></score-part>\n";
    score += "  </part-list>\n";
    for (int p = 1; p <= parts; ++p) {
        score += "<part id=\"P" + QByteArray::number(p) + "\">\n";
        for (int i = 0; i < notesPerPart; ++i) {
            if (i % 4 == 0)
                score += "<measure number=\"" + QByteArray::number(i / 4 + 1) + "\">\n";
            if (i == 0)
                score += "<attributes><divisions>4</divisions><key><fifths>0</fifths></key>"
                         "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>\n";
            // Notes 8k+1 and 8k+2 share one pitch and are tied.
            const int step = (i % 8 == 2) ? (i - 1 + p) % 7 : (i + p) % 7;
            QByteArray tie;
            if (i % 8 == 1)
                tie = "<tie type=\"start\"/>";
            else if (i % 8 == 2)
                tie = "<tie type=\"stop\"/>";
            score += "<note default-x=\"" + QByteArray::number(20 + (i % 4) * 50) +
                     "\"><pitch><step>" + steps[step] +
                     "</step><octave>4</octave></pitch><duration>4</duration>" + tie +
                     "<voice>1</voice><type>quarter</type>";
            if (i % 8 != 2)
                score += "<lyric number=\"1\"><syllabic>single</syllabic>"
                         "<text>\xE3\x81\x82</text></lyric>";
            score += "</note>\n";
            if (i % 4 == 3 || i + 1 == notesPerPart)
                score += "</measure>\n";
        }
        score += "</part>\n";
    }
    return score + "</score-partwise>\n";
}

QString corpusRoot()
{
    return QStringLiteral(ORVEL_SHARED_CORPUS_DIR);
}

std::optional<ScoreFile> corpusFile(const QString &relativePath)
{
    QFile file(corpusRoot() + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ScoreFile{QFileInfo(relativePath).fileName(), file.readAll()};
}

QList<ScoreFile> corpusScores()
{
    QStringList paths;
    for (const char *folder : {"musicxml", "mxl"}) {
        QDirIterator it(corpusRoot() + u'/' + QString::fromLatin1(folder), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    paths.sort();
    QList<ScoreFile> scores;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            scores.append({QFileInfo(path).fileName(), file.readAll()});
    }
    return scores;
}

// Imports every score once; the number of notes, or none when an import
// that should succeed fails (scores of rests only may be refused).
std::optional<int64_t> importAll(const QList<ScoreFile> &scores, std::string &failure)
{
    int64_t notes = 0;
    for (const ScoreFile &score : scores) {
        orvel::MusicXMLParser parser;
        const orvel::MusicXMLImportResult result = parser.parse(score.bytes, score.name);
        if (!result.ok()) {
            if (result.error->kind == orvel::MusicXMLError::Kind::NoNotes)
                continue;
            failure = (score.name + QStringLiteral(": ") + result.error->text()).toStdString();
            return std::nullopt;
        }
        for (const orvel::MusicTrack &t : result.document->tracks)
            notes += t.notes.size();
    }
    return notes;
}

constexpr double kMegabyte = 1024.0 * 1024.0;

// Times the imports, then runs them once more outside the timing for the
// peak of heap in use by the imports alone (the largest of one score's).
void runImport(benchmark::State &state, const QList<ScoreFile> &scores)
{
    int64_t notes = 0;
    std::string failure;
    for (auto _ : state) {
        const std::optional<int64_t> imported = importAll(scores, failure);
        if (!imported) {
            state.SkipWithError(failure.c_str());
            return;
        }
        notes = *imported;
    }
    int64_t peak = 0;
    for (const ScoreFile &score : scores) {
        const orvel::bench::MemoryMeter meter;
        {
            orvel::MusicXMLParser parser;
            const orvel::MusicXMLImportResult result = parser.parse(score.bytes, score.name);
            benchmark::DoNotOptimize(result.document);
        }
        peak = std::max(peak, meter.peakBytes());
    }
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["peak_memory_mb"] = static_cast<double>(peak) / kMegabyte;
}

void runCorpusFile(benchmark::State &state, const char *relativePath)
{
    const std::optional<ScoreFile> score = corpusFile(QString::fromLatin1(relativePath));
    if (!score) {
        state.SkipWithError("shared corpus not present");
        return;
    }
    runImport(state, {*score});
}

void BM_MusicXMLRitsuRandom1(benchmark::State &state)
{
    runCorpusFile(state, "musicxml/ritsu_random_1.musicxml");
}
BENCHMARK(BM_MusicXMLRitsuRandom1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MusicXMLFreezing(benchmark::State &state)
{
    runCorpusFile(state, "musicxml/mx_freezing.xml");
}
BENCHMARK(BM_MusicXMLFreezing)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Every file of the musicxml and mxl folders, one after another.
void BM_MusicXMLWholeCorpus(benchmark::State &state)
{
    static const QList<ScoreFile> scores = corpusScores();
    if (scores.isEmpty()) {
        state.SkipWithError("shared corpus not present");
        return;
    }
    state.counters["files"] = static_cast<double>(scores.size());
    runImport(state, scores);
}
BENCHMARK(BM_MusicXMLWholeCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MusicXMLGenerated100k(benchmark::State &state)
{
    static const ScoreFile score{QStringLiteral("generated.musicxml"), generatedScore(25'000, 4)};
    // The memory limit depends on the score's size, known once it is built.
    orvel::bench::registerTarget(
        "BM_MusicXMLGenerated100k/iterations:3/peak_memory_mb",
        orvel::bench::atMost(3.0 * static_cast<double>(score.bytes.size()) / kMegabyte));
    state.counters["file_mb"] = static_cast<double>(score.bytes.size()) / kMegabyte;
    runImport(state, {score});
}
BENCHMARK(BM_MusicXMLGenerated100k)->Unit(benchmark::kMillisecond)->Iterations(3);

ORVEL_BENCH_TARGET(ritsu, "BM_MusicXMLRitsuRandom1/min_time:1.000", orvel::bench::atMost(15));
ORVEL_BENCH_TARGET(freezing, "BM_MusicXMLFreezing/min_time:1.000", orvel::bench::atMost(20));
ORVEL_BENCH_TARGET(corpus, "BM_MusicXMLWholeCorpus/min_time:2.000", orvel::bench::atMost(150));
ORVEL_BENCH_TARGET(generated, "BM_MusicXMLGenerated100k/iterations:3", orvel::bench::atMost(400));

} // namespace
