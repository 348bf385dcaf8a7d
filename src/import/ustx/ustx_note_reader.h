#pragma once

#include "import/import_findings.h"
#include "import/ustx/ustx_node.h"
#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// The default value of each expression (by abbreviation, such as "vol"),
// against which a note's or a curve's values count as really used.
using USTXExpressionDefaults = QHash<QString, double>;

// Turns the notes and curves of one OpenUtau voice part into song notes and
// findings: notes that cannot be placed are dropped and reported, repaired
// pitches and lengths, phonetic hints, UTAU lyric marks, pitch curves,
// vibrato, tuning and expressions are recorded for the import report.
struct USTXNoteReader {
    USTXNoteReader() = delete;

    // Source ticks to song ticks: scaled, rounded half away from zero and
    // held to 0...tickCeiling.
    static int64_t ticks(int64_t sourceTick, double scale);
    // "prefix" followed by the shortened source text.
    static QString labeledSourceText(const QString &text, const QString &prefix);

    // Every note of the part, in file order, appended to `notes`.
    static void readNotes(const USTXNode &part, int64_t partPosition, double scale,
                          const USTXExpressionDefaults &expressionDefaults, QList<NoteEvent> &notes,
                          ImportFindings &findings);
    // The part's curves that hold a value other than their default.
    static void readCurves(const USTXNode &part, int64_t partPosition, double scale,
                           const USTXExpressionDefaults &expressionDefaults,
                           ImportFindings &findings);

    // The items that are plain numbers, others skipped.
    static QList<double> numbers(const QList<USTXNode> &items);
    // The Japanese name under which a curve is reported.
    static QString curveName(const QString &abbreviation);
    // A whole text in the plain decimal or exponent form; no blanks, no
    // thousands commas.
    static std::optional<double> strictNumber(const std::optional<QString> &text);
    // Part position plus an offset; on overflow the tick ceiling for a
    // positive offset, else 0.
    static int64_t offsetPosition(int64_t partPosition, int64_t offset);
};

} // namespace orvel
