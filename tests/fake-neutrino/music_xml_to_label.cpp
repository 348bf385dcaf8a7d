// Stand-in for NEUTRINO's label converter:
//   musicXMLtoLabel <score.musicxml> <full.lab> <mono.lab>
// It reads the score and writes one label row per note or rest. full.lab
// carries what the stand-in synthesiser needs ("start end pitch measure
// lyric"); mono.lab carries "start end symbol" like a monophone label.
//
// Behaviour for tests, through the environment:
//   FAKE_NEUTRINO_UNDEFINED=<lyric>  fail on that lyric, naming its measure
//   FAKE_NEUTRINO_MODE=missing-library  fail as a program whose library is gone
#include "score_reader.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

long long units(double seconds) { return static_cast<long long>(seconds * 1e7 + 0.5); }

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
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
    for (const auto &note : score.notes) {
        const QString symbol = note.pitch < 0 ? QStringLiteral("pau") : note.lyric;
        fullOut << units(note.start) << ' ' << units(note.end) << ' ' << note.pitch << ' '
                << note.measure + shift << ' ' << symbol << '\n';
        monoOut << units(note.start) << ' ' << units(note.end) << ' ' << symbol << '\n';
    }
    say(QStringLiteral("MusicXMLtoLabel: %1 labels written").arg(score.notes.size()));
    return 0;
}
