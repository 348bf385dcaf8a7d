// Reading a failed run's console output: the bars and lyrics NEUTRINO names,
// mapped back to the song's bars and the notes most likely to blame.
#include "synthesis/synthesis_gate.h"

#include "base/checked_arithmetic.h"
#include "lyrics/lyric_analysis.h"
#include "synthesis/musicxml_exporter.h"
#include "validation/sung_note_checks.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

struct Pattern {
    QRegularExpression expression;
    int barGroup;
    int lyricGroup; // 0: the pattern names no lyric
};

// \d is Unicode here, as in NEUTRINO's own messages' readers; barNumber()
// then refuses digits of other scripts.
QRegularExpression unicodePattern(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

const QList<Pattern> &lyricPatterns()
{
    static const QList<Pattern> patterns{
        {unicodePattern(QStringLiteral("Undefined lyric `(.*?)` in measure (\\d+)")), 2, 1},
        {unicodePattern(QStringLiteral("(\\d+)小節目に未定義の歌詞「(.*?)」")), 1, 2},
    };
    return patterns;
}

const QList<Pattern> &barPatterns()
{
    static const QList<Pattern> patterns{
        {unicodePattern(QStringLiteral("in measure (\\d+)")), 1, 0},
        {unicodePattern(QStringLiteral("(\\d+)\\s*小節目")), 1, 0},
    };
    return patterns;
}

const QStringList &addedRestMarkers()
{
    static const QStringList markers{QStringLiteral("Added a rest to the first measure"),
                                     QStringLiteral("does not start with a rest")};
    return markers;
}

// The hits of every match of the patterns in the line, pattern by pattern.
QList<SynthesisGate::LogHit> hitsIn(const QString &line, const QList<Pattern> &patterns)
{
    QList<SynthesisGate::LogHit> hits;
    for (const Pattern &pattern : patterns) {
        if (!pattern.expression.isValid())
            continue;
        auto matches = pattern.expression.globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const auto bar = SynthesisGate::barNumber(match.captured(pattern.barGroup));
            if (!bar)
                continue;
            std::optional<QString> lyric;
            if (pattern.lyricGroup > 0)
                lyric = match.captured(pattern.lyricGroup);
            hits.append({*bar, lyric});
        }
    }
    return hits;
}

QList<NoteEvent> allLinesByTick(const MusicDocument &document)
{
    QList<NoteEvent> notes;
    for (const MusicTrack &track : document.tracks)
        notes += MusicXMLExporter::monophonic(track.notes.toList(), document.ppq);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
    return notes;
}

QList<NoteEvent> chooseNotes(const SynthesisGate::LogHit &hit, const QList<NoteEvent> &inBar,
                             const QHash<QUuid, SynthesisGate::Kind> &kinds)
{
    const auto flagged = [&](const QList<NoteEvent> &notes) {
        QList<NoteEvent> result;
        std::copy_if(notes.cbegin(), notes.cend(), std::back_inserter(result),
                     [&](const NoteEvent &n) { return kinds.contains(n.id); });
        return result;
    };
    if (hit.lyric) {
        const QString wanted = hit.lyric->trimmed();
        QList<NoteEvent> same;
        std::copy_if(inBar.cbegin(), inBar.cend(), std::back_inserter(same), [&](const NoteEvent &n) {
            return n.lyric == *hit.lyric || n.lyric.trimmed() == wanted;
        });
        if (LyricAnalysis::isChouonOnly(*hit.lyric)) {
            const QList<NoteEvent> narrowed = flagged(same);
            if (!narrowed.isEmpty())
                same = narrowed;
        }
        if (!same.isEmpty())
            return same;
    }
    const QList<NoteEvent> withKind = flagged(inBar);
    return withKind.isEmpty() ? inBar : withKind;
}

} // namespace

std::optional<int64_t> SynthesisGate::barNumber(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int64_t digit = c - u'0';
        // Accumulated with the sign so that the most negative number fits too.
        const auto scaled = checkedMul(value, 10);
        const auto next = scaled ? (negative ? checkedSub(*scaled, digit) : checkedAdd(*scaled, digit))
                                 : std::nullopt;
        if (!next)
            return std::nullopt;
        value = *next;
    }
    return value;
}

SynthesisGate::ParsedLog SynthesisGate::parseLine(const QString &line)
{
    ParsedLog parsed;
    // Every pattern and marker holds one of these words. Most console lines
    // hold none and are passed over without a pattern tried: a run may print
    // millions of lines.
    if (!line.contains(QLatin1String("measure")) && !line.contains(u"小節目") &&
        !line.contains(QLatin1String("does not start with a rest")))
        return parsed;
    for (const QString &marker : addedRestMarkers()) {
        if (line.contains(marker))
            parsed.addedRest = true;
    }
    parsed.hits = hitsIn(line, lyricPatterns());
    // A generic bar mention counts only when the line names no lyric.
    if (parsed.hits.isEmpty())
        parsed.hits = hitsIn(line, barPatterns());
    return parsed;
}

SynthesisGate::ParsedLog SynthesisGate::parseLog(const QStringList &lines)
{
    ParsedLog parsed;
    QList<LogHit> hits;
    for (const QString &line : lines) {
        const ParsedLog inLine = parseLine(line);
        parsed.addedRest = parsed.addedRest || inLine.addedRest;
        hits += inLine.hits;
    }
    QSet<QString> seen;
    for (const LogHit &hit : std::as_const(hits)) {
        const QString identity = QString::number(hit.measure) + QLatin1Char('|') + hit.lyric.value_or(QString());
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        parsed.hits.append(hit);
    }
    return parsed;
}

SynthesisLogAnalysis SynthesisGate::analyseFailure(const QStringList &log, const MusicDocument &document)
{
    const ParsedLog parsed = parseLog(log);
    if (parsed.hits.isEmpty())
        return {};
    const QList<NoteEvent> notes = allLinesByTick(document);
    // NEUTRINO puts a rest bar in front of a score that starts with a note,
    // so its bar numbers then run one ahead of the song's.
    const int64_t shift = parsed.addedRest || (!notes.isEmpty() && notes.first().tick == 0) ? 1 : 0;
    const QList<ExportPreparation::Bar> bars = ExportPreparation::bars(document, true);
    const QHash<QUuid, Kind> kinds = SungNoteChecks::unsingableNoteKinds(notes);

    SynthesisLogAnalysis analysis;
    for (const LogHit &hit : parsed.hits) {
        const int64_t songBar = saturatingSub(hit.measure, shift);
        if (songBar < 1 || songBar > bars.size())
            continue;
        analysis.mapping.append({hit.measure, songBar});
        const ExportPreparation::Bar &bar = bars[songBar - 1];
        QList<NoteEvent> inBar;
        for (const NoteEvent &note : notes) {
            if (note.tick < bar.endTick() && note.endTick() > bar.startTick)
                inBar.append(note);
        }
        for (const NoteEvent &note : chooseNotes(hit, inBar, kinds))
            analysis.noteIDs.insert(note.id);
    }
    return analysis;
}

} // namespace orvel
