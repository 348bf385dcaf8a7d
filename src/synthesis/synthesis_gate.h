#pragma once
#include "model/music_document.h"
#include "synthesis/synthesis_log_analysis.h"
#include "validation/synthesis_gate_kind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// Decides before a run whether NEUTRINO would fail on the song or sing
// nothing, on the notes exactly as NEUTRINO receives them (each track's
// monophonic line); and, after a failed run, maps the bars NEUTRINO's log
// names back to the song's bars and notes. Pure functions of their arguments.
class SynthesisGate {
public:
    using Kind = SynthesisGateKind;

    struct Problem {
        QUuid noteID; // all zero for noSungNotes
        qsizetype trackIndex = 0;
        int64_t tick = 0;
        QString lyric; // as stored, not trimmed
        Kind kind = Kind::emptyLyric;
        QString text; // the line shown to the user, localised

        friend bool operator==(const Problem &, const Problem &) = default;
    };

    // One bar named in NEUTRINO's log, numbered as NEUTRINO printed it.
    struct LogHit {
        int64_t measure = 0;
        std::optional<QString> lyric;
        friend bool operator==(const LogHit &, const LogHit &) = default;
    };

    struct ParsedLog {
        QList<LogHit> hits;      // without repeats, in order of appearance
        bool addedRest = false;  // NEUTRINO put a rest bar in front of the score
    };

    // The problems of the tracks the run will sing, examined in list order;
    // empty when the run may start.
    static QList<Problem> check(const MusicDocument &document, const QList<qsizetype> &trackIndices);

    // One paragraph saying why synthesis was stopped.
    static QString summary(const QList<Problem> &problems);
    // The summary, then up to `limit` problems as bullets, then how many
    // were left out and, for lyric and pitch problems, how to fix them.
    static QString detail(const QList<Problem> &problems, qsizetype limit);

    static ParsedLog parseLog(const QStringList &lines);
    // The bars one line names, repeats and all, and whether it says NEUTRINO
    // added a rest bar; cheap for a line that names none.
    static ParsedLog parseLine(const QString &line);
    // The notes most likely to have stopped a failed run and NEUTRINO's bar
    // numbers mapped onto the song's, for the song as it was exported.
    static SynthesisLogAnalysis analyseFailure(const QStringList &log, const MusicDocument &document);

    // A bar number as NEUTRINO prints it: ASCII digits with an optional
    // sign, within range; none for anything else.
    static std::optional<int64_t> barNumber(const QString &text);
};

} // namespace orvel
