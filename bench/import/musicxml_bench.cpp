// MusicXML import speed: the largest score of the shared corpus and a
// generated score of 100,000 notes, reported as notes per second.
#include "import/musicxml/musicxml_parser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

QByteArray generatedScore(int notes)
{
    QByteArray body;
    static const char *const steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int i = 0; i < notes; ++i) {
        if (i % 4 == 0)
            body += "<measure number=\"" + QByteArray::number(i / 4 + 1) + "\">";
        if (i == 0)
            body += "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</"
                    "beat-type></time></attributes>";
        body += QByteArray("<note><pitch><step>") + steps[i % 7] +
                "</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice>"
                "<type>quarter</type><lyric number=\"1\"><text>\xE3\x81\x82</text></lyric></note>";
        if (i % 4 == 3 || i + 1 == notes)
            body += "</measure>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise><part-list><score-part "
           "id=\"P1\">"
           "<part-name>Vocal</part-name></score-part></part-list><part id=\"P1\">" +
           body + "</part></score-partwise>\n";
}

QString largestCorpusScore()
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS_DIR);
    QString best;
    qint64 bestSize = -1;
    for (const char *folder : {"musicxml", "mxl"}) {
        QDirIterator it(root + u'/' + QString::fromLatin1(folder), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().size() > bestSize) {
                bestSize = it.fileInfo().size();
                best = path;
            }
        }
    }
    return best;
}

void runImport(benchmark::State &state, const QByteArray &bytes, const QString &name)
{
    int64_t notes = 0;
    for (auto _ : state) {
        orvel::MusicXMLParser parser;
        const orvel::MusicXMLImportResult result = parser.parse(bytes, name);
        if (!result.ok()) {
            state.SkipWithError(result.error->text().toStdString().c_str());
            return;
        }
        notes = 0;
        for (const orvel::MusicTrack &t : result.document->tracks)
            notes += t.notes.size();
    }
    state.counters["notes_per_second"] = benchmark::Counter(
        static_cast<double>(notes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MusicXMLGenerated100k(benchmark::State &state)
{
    static const QByteArray score = generatedScore(100'000);
    runImport(state, score, QStringLiteral("generated.musicxml"));
}
BENCHMARK(BM_MusicXMLGenerated100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MusicXMLLargestCorpusScore(benchmark::State &state)
{
    const QString path = largestCorpusScore();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("shared corpus not present");
        return;
    }
    runImport(state, file.readAll(), QFileInfo(path).fileName());
}
BENCHMARK(BM_MusicXMLLargestCorpusScore)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
