// Stand-in for NEUTRINO's label converter:
//   musicXMLtoLabel <score.musicxml> <full.lab> <mono.lab>
// It reads the score and writes one label row per phoneme: a rest is "pau",
// a note its lyric's phonemes, the consonant leading into the note so the
// vowel starts on it. full.lab carries what the stand-in synthesiser needs
// ("start end pitch measure symbol"); mono.lab carries "start end symbol"
// like a monophone label. Like the real converter, it puts a bar of rest in
// front of a score that starts with a note, and every time it writes then
// lies that bar later than in the score; how long that bar lasts is the
// lead-in rule it shares with the editor (score_reader.h).
//
// Behaviour for tests, through the environment:
//   FAKE_NEUTRINO_UNDEFINED=<lyric>  fail on that lyric, naming its measure
//   FAKE_NEUTRINO_MODE=missing-library  fail as a program whose library is gone
#include "kana_phonemes.h"
#include "score_reader.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// How long a note's first consonant sounds before the note, in 100 ns.
constexpr long long kConsonantLeadUnits = 400000;

long long units(double seconds) { return static_cast<long long>(seconds * 1e7 + 0.5); }

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct LabelRow {
    long long start = 0, end = 0;
    int pitch = -1;
    int measure = 1;
    QString symbol;
};

void appendRow(QList<LabelRow> &rows, const LabelRow &row)
{
    if (row.end > row.start)
        rows.append(row);
}

// The phonemes of one sung note: its morae share the note evenly; in each,
// the consonants come first and the vowel holds the rest. The first
// consonant of the note takes its time from the row before, so the vowel
// lands on the note.
void appendNote(QList<LabelRow> &rows, const fakeneutrino::ScoreNote &note, long long start,
                long long end, int measure)
{
    const QList<QStringList> morae = fakeneutrino::lyricMorae(note.lyric);
    const long long length = end - start;
    for (qsizetype m = 0; m < morae.size(); ++m) {
        const long long moraStart = start + length * m / morae.size();
        const long long moraEnd = start + length * (m + 1) / morae.size();
        const QStringList &phonemes = morae[m];
        const qsizetype consonants = phonemes.size() - 1;
        long long consonantStart = moraStart;
        long long vowelStart = moraStart;
        if (consonants > 0) {
            const long long room = m == 0 && !rows.isEmpty() ? (moraStart - rows.last().start) / 2 : 0;
            if (room > 0) {
                consonantStart = moraStart - std::min(kConsonantLeadUnits, room);
                rows.last().end = std::min(rows.last().end, consonantStart);
            } else {
                vowelStart = moraStart + std::min(kConsonantLeadUnits, (moraEnd - moraStart) / 3);
            }
        }
        for (qsizetype c = 0; c < consonants; ++c) {
            const long long from = consonantStart + (vowelStart - consonantStart) * c / consonants;
            const long long to = consonantStart + (vowelStart - consonantStart) * (c + 1) / consonants;
            appendRow(rows, {from, to, note.pitch, measure, phonemes[c]});
        }
        appendRow(rows, {vowelStart, moraEnd, note.pitch, measure, phonemes.last()});
    }
}

QList<LabelRow> labelRows(const fakeneutrino::Score &score, double leadIn, int shift)
{
    QList<LabelRow> rows;
    appendRow(rows, {0, units(leadIn), -1, 1, QStringLiteral("pau")});
    for (const auto &note : score.notes) {
        const long long start = units(note.start + leadIn);
        const long long end = units(note.end + leadIn);
        if (note.pitch < 0)
            appendRow(rows, {start, end, -1, note.measure + shift, QStringLiteral("pau")});
        else if (end > start)
            appendNote(rows, note, start, end, note.measure + shift);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("FAKE_NEUTRINO_MODE") == "missing-library") {
        std::fprintf(stderr, "%s: error while loading shared libraries: libsinsy.so: "
                             "cannot open shared object file: No such file or directory\n",
                     argv[0]);
        return 127;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: musicXMLtoLabel input.musicxml output_full.lab output_mono.lab\n");
        return 2;
    }
    const QString scorePath = QString::fromLocal8Bit(argv[1]);
    fakeneutrino::Score score = fakeneutrino::readScore(scorePath);
    if (!score.error.isEmpty()) {
        std::fprintf(stderr, "ERROR: %s\n", score.error.toUtf8().constData());
        return 1;
    }

    // Like the real converter, a score that starts with a note gets a rest
    // bar in front, and from then on bar numbers run one ahead.
    int shift = 0;
    if (!score.notes.isEmpty() && score.notes.first().pitch >= 0) {
        say(QStringLiteral("Added a rest to the first measure"));
        shift = 1;
    }
    const QString undefined = QString::fromUtf8(qgetenv("FAKE_NEUTRINO_UNDEFINED"));
    for (const auto &note : score.notes) {
        if (!undefined.isEmpty() && note.pitch >= 0 && note.lyric == undefined) {
            say(QStringLiteral("Undefined lyric `%1` in measure %2")
                    .arg(note.lyric).arg(note.measure + shift));
            return 1;
        }
    }

    QFile full(QString::fromLocal8Bit(argv[2]));
    QFile mono(QString::fromLocal8Bit(argv[3]));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !mono.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "ERROR: cannot write labels: No such file or directory\n");
        return 1;
    }
    QTextStream fullOut(&full), monoOut(&mono);
    const QList<LabelRow> rows = labelRows(score, shift ? score.firstBarSeconds : 0.0, shift);
    for (const LabelRow &row : rows) {
        fullOut << row.start << ' ' << row.end << ' ' << row.pitch << ' ' << row.measure << ' '
                << row.symbol << '\n';
        monoOut << row.start << ' ' << row.end << ' ' << row.symbol << '\n';
    }
    say(QStringLiteral("MusicXMLtoLabel: %1 labels written").arg(rows.size()));
    return 0;
}
