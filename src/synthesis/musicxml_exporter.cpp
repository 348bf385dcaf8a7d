// The score half of the MusicXML exporter: the document text, bar by bar.
#include "synthesis/musicxml_exporter.h"

#include "base/checked_arithmetic.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"
#include "synthesis/musicxml_measure_writer.h"

#include <algorithm>
#include <array>

namespace orvel {

namespace {

// A row pairs a MusicXML type name with its undotted length in ticks. The name points at a string
// literal, so a row owns nothing and can be copied freely.
struct TypeEntry {
    const char *name;
    int64_t length;
};

// Shortest first; the short values never fall below one tick.
std::array<TypeEntry, 8> typeTable(int64_t ppq)
{
    // With a ppq of 480 the rows are 30, 60, 120, 240, 480, 960, 1920 and 3840 ticks. The guards
    // replace a division that would give 0: at a ppq of 15 a 64th would be 15 / 16 = 0, so it
    // counts as 1. At a very small ppq several rows share the length 1, and the lookups, which go
    // from the top, then settle on the shortest name.
    return {{{"64th", ppq > 15 ? ppq / 16 : 1},
             {"32nd", ppq > 7 ? ppq / 8 : 1},
             {"16th", ppq > 3 ? ppq / 4 : 1},
             {"eighth", ppq > 1 ? ppq / 2 : 1},
             {"quarter", ppq},
             {"half", saturatingMul(ppq, 2)},
             {"whole", saturatingMul(ppq, 4)},
             {"breve", saturatingMul(ppq, 8)}}};
}

int64_t distance(int64_t a, int64_t b)
{
    // The smaller value is taken from the larger, so the result is never negative, and saturation
    // stops far-apart values at the 64-bit limit instead of overflowing.
    return a > b ? saturatingSub(a, b) : saturatingSub(b, a);
}

QList<KeySignatureEvent> sortedKeys(const MusicDocument &document)
{
    // The document is const, so a copy is sorted. The sort is stable: of two keys on one tick the
    // one listed later stays later, and fifthsAt lets it win.
    QList<KeySignatureEvent> keys = document.keySignatures;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeySignatureEvent &a, const KeySignatureEvent &b) { return a.tick < b.tick; });
    return keys;
}

int64_t fifthsAt(const QList<KeySignatureEvent> &sortedKeys, int64_t tick)
{
    // The early break relies on ascending ticks. With 2 fifths at tick 0 and -1 at 1920, tick 1919
    // gives 2 and tick 1920 gives -1; a tick before the first key keeps the 0.
    int64_t fifths = 0;
    for (const KeySignatureEvent &key : sortedKeys) {
        if (key.tick > tick)
            break;
        fifths = key.fifths;
    }
    return fifths;
}

// The tempo marks in tick order. A song whose first tempo change lies after
// tick 0 is timed at that first tempo from the start (the editor's timeline
// holds it so), while NEUTRINO would sing the bars before any mark at its
// own default: bar 1 states the first tempo, so the singer times the lead-in
// and the opening bars as the editor draws them.
QList<MusicXMLMeasureWriter::Tempo> sortedTempos(const MusicDocument &document)
{
    QList<MusicXMLMeasureWriter::Tempo> tempos;
    for (const TempoEvent &event : document.tempoMap)
        tempos.append({event.tick, event.bpm});
    // Stable, so marks on the same tick keep the document's order and are written in that order.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto &a, const auto &b) { return a.tick < b.tick; });
    // The early mark is added, not moved: a first tempo of 90 at tick 1920 yields 90 at tick 0 and
    // 90 again at 1920. Putting it in front keeps the list sorted, which writePart needs.
    if (!tempos.isEmpty() && tempos.front().tick > 0)
        tempos.prepend({0, tempos.front().bpm});
    return tempos;
}

// The score's divisions per quarter: the song's tick unit as its timelines
// count it. A hand-made or damaged song file may hold a ppq of 0 or below,
// which no score can carry; the song itself keeps what it read.
int64_t divisionsOf(const MusicDocument &document)
{
    return std::max<int64_t>(document.ppq, 1);
}

QString timeElement(const TimeSignatureEvent &ts)
{
    return QStringLiteral("<time><beats>%1</beats><beat-type>%2</beat-type></time>")
        .arg(ts.numerator)
        .arg(ts.denominator);
}

void line(QString &out, int indent, const QString &text)
{
    out += QString(indent, QLatin1Char(' '));
    out += text;
    out += QLatin1Char('\n');
}

void writeHeader(QString &out, const MusicDocument &document)
{
    // The root element stays open here; exportDocument closes it once the parts are written.
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE score-partwise PUBLIC\n"
                          "    \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\"\n"
                          "    \"http://www.musicxml.org/dtds/partwise.dtd\">\n"
                          "<score-partwise version=\"3.1\">\n");
    line(out, 2, QStringLiteral("<work><work-title>%1</work-title></work>")
                     .arg(MusicXMLExporter::xmlEscape(document.title)));
    line(out, 2, QStringLiteral("<part-list>"));
    for (qsizetype i = 0; i < document.tracks.size(); ++i) {
        // The name is filled in last, so a "%1" inside a track name stays as typed instead of
        // being taken for a placeholder. The id must match the one writePart gives the part of the
        // same index.
        line(out, 4, QStringLiteral("<score-part id=\"P%1\"><part-name>%2</part-name></score-part>")
                         .arg(i + 1)
                         .arg(MusicXMLExporter::xmlEscape(document.tracks[i].name)));
    }
    line(out, 2, QStringLiteral("</part-list>"));
}

void writeAttributes(QString &out, const MusicDocument &document,
                     const QList<ExportPreparation::Bar> &bars, qsizetype index,
                     const QList<KeySignatureEvent> &keys)
{
    const ExportPreparation::Bar &bar = bars[index];
    // The first bar states everything, since nothing comes before it to inherit from; later bars
    // state only what differs from the bar before.
    if (index == 0) {
        line(out, 6, QStringLiteral("<attributes>"));
        // Durations are written in ticks, so the divisions must be the same value the measure
        // writer gets as its ppq.
        line(out, 8, QStringLiteral("<divisions>%1</divisions>").arg(divisionsOf(document)));
        // NEUTRINO needs no key; the score is always written in C.
        line(out, 8, QStringLiteral("<key><fifths>0</fifths></key>"));
        line(out, 8, timeElement(bar.ts));
        line(out, 8, QStringLiteral("<clef><sign>G</sign><line>2</line></clef>"));
        line(out, 6, QStringLiteral("</attributes>"));
        return;
    }
    const ExportPreparation::Bar &previous = bars[index - 1];
    if (bar.ts.numerator != previous.ts.numerator || bar.ts.denominator != previous.ts.denominator) {
        line(out, 6, QStringLiteral("<attributes>"));
        line(out, 8, timeElement(bar.ts));
        line(out, 6, QStringLiteral("</attributes>"));
    } else if (fifthsAt(keys, bar.startTick) != fifthsAt(keys, previous.startTick)) {
        // The document's key differs between the two bar starts, but the score stays in C, so the
        // block carries no key. A key change in the middle of a bar shows up at the next bar.
        line(out, 6, QStringLiteral("<attributes>"));
        line(out, 6, QStringLiteral("</attributes>"));
    }
}

void writePart(QString &out, const MusicDocument &document, qsizetype trackIndex,
               const QList<ExportPreparation::Bar> &bars,
               const QList<MusicXMLMeasureWriter::Tempo> &tempos,
               const QList<KeySignatureEvent> &keys)
{
    // The spans handed to the writer point into this list, so it has to stay alive and unchanged
    // until the last bar is written.
    const QList<NoteEvent> notes = MusicXMLExporter::monophonic(document.tracks[trackIndex].notes.toList(), document.ppq);
    // The writer appends to the same string as this function, so the order of the calls below is
    // the order of the text.
    MusicXMLMeasureWriter writer(out, divisionsOf(document));
    out += QLatin1Char('\n');
    line(out, 2, QStringLiteral("<part id=\"P%1\">").arg(trackIndex + 1));
    // Both indices only move forward, which works because bars, notes and tempos are all in tick
    // order.
    qsizetype firstNote = 0;
    qsizetype firstTempo = 0;
    for (qsizetype b = 0; b < bars.size(); ++b) {
        const ExportPreparation::Bar &bar = bars[b];
        const int64_t barEnd = bar.endTick();
        // The line's notes follow one another, so one that ended before this
        // bar ends before every later bar too.
        while (firstNote < notes.size() && notes[firstNote].endTick() <= bar.startTick)
            ++firstNote;
        // The range is half-open: a note starting on the bar's end belongs to the next bar. In
        // bars of 1920 ticks a note from 1800 to 2100 is in the first bar's range, and since it
        // ends after 1920 it is kept for the second bar as well.
        qsizetype lastNote = firstNote;
        while (lastNote < notes.size() && notes[lastNote].tick < barEnd)
            ++lastNote;
        while (firstTempo < tempos.size() && tempos[firstTempo].tick < bar.startTick)
            ++firstTempo;
        // A mark exactly on the bar line goes to the bar that starts there.
        qsizetype lastTempo = firstTempo;
        while (lastTempo < tempos.size() && tempos[lastTempo].tick < barEnd)
            ++lastTempo;

        line(out, 4, QStringLiteral("<measure number=\"%1\">").arg(b + 1));
        writeAttributes(out, document, bars, b, keys);
        writer.writeBody(bar, std::span<const NoteEvent>(notes.constData() + firstNote, lastNote - firstNote),
                         tempos.mid(firstTempo, lastTempo - firstTempo));
        line(out, 4, QStringLiteral("</measure>"));
        // A mark is written in one bar only, so the next bar starts past it. The note index is not
        // moved this way, because a note may reach into later bars.
        firstTempo = lastTempo;
    }
    line(out, 2, QStringLiteral("</part>"));
}

} // namespace

QString MusicXMLExporter::exportDocument(const MusicDocument &document)
{
    // Layout, tempos and keys are worked out once and shared, so a measure number covers the same
    // ticks in every part.
    const QList<ExportPreparation::Bar> layout = ExportPreparation::bars(document, true);
    const QList<MusicXMLMeasureWriter::Tempo> tempos = sortedTempos(document);
    const QList<KeySignatureEvent> keys = sortedKeys(document);
    QString out;
    writeHeader(out, document);
    for (qsizetype i = 0; i < document.tracks.size(); ++i)
        writePart(out, document, i, layout, tempos, keys);
    out += QStringLiteral("</score-partwise>\n");
    return out;
}

QString MusicXMLExporter::xmlEscape(const QString &text)
{
    QString clean = LyricCharacterClasses::containsXMLInvalidCharacters(text)
                        ? LyricText::removingXMLInvalidCharacters(text)
                        : text;
    // The ampersand has to go first: were "<" replaced before it, the "&lt;" would turn into
    // "&amp;lt;".
    clean.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    clean.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    clean.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    clean.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return clean;
}

MusicXMLExporter::NoteType MusicXMLExporter::noteType(int64_t ticks, int64_t ppq)
{
    // Exact lengths come first. At a ppq of 480, 720 ticks is 480 * 3 / 2, a quarter with one dot,
    // and 840 is 480 * 7 / 4, a quarter with two.
    const auto table = typeTable(ppq);
    for (const TypeEntry &entry : table) {
        if (ticks == entry.length)
            return {QString::fromLatin1(entry.name), 0};
        if (ticks == saturatingMul(entry.length, 3) / 2)
            return {QString::fromLatin1(entry.name), 1};
        if (ticks == saturatingMul(entry.length, 7) / 4)
            return {QString::fromLatin1(entry.name), 2};
    }
    // A triplet length gets the type of its written value.
    for (const TypeEntry &entry : table) {
        // A triplet note lasts two thirds of its written value: at 480, 160 ticks is 240 * 2 / 3,
        // an eighth. One tick of rounding either way is accepted. Lengths below 2 are left out, as
        // their two thirds round down to 0 and would match lengths of 0 or 1.
        if (entry.length >= 2 && distance(ticks, saturatingMul(entry.length, 2) / 3) < 2)
            return {QString::fromLatin1(entry.name), 0};
    }
    // The last resort has no exact value: 600 ticks at 480 is 120 from a quarter and 360 from a
    // half, so it becomes a quarter. On a tie the shorter type stays.
    const TypeEntry *nearest = &table[0];
    for (const TypeEntry &entry : table) {
        if (distance(ticks, entry.length) < distance(ticks, nearest->length))
            nearest = &entry;
    }
    return {QString::fromLatin1(nearest->name), 0};
}

MusicXMLExporter::PitchSpelling MusicXMLExporter::pitchSpelling(int64_t pitch)
{
    static const char *const steps[12] = {"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
    static const int alters[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    // Clamping keeps the table index within 0 to 11 and the octave within -1 to 9. Pitch 61 gives
    // 61 % 12 = 1, a C with alter 1, in octave 61 / 12 - 1 = 4.
    const int64_t clamped = std::clamp<int64_t>(pitch, 0, 127);
    return {QString::fromLatin1(steps[clamped % 12]), alters[clamped % 12], clamped / 12 - 1};
}

QList<MusicXMLExporter::TickRange> MusicXMLExporter::splitAtTempoChanges(int64_t start, int64_t end,
                                                                         const QList<int64_t> &tempoTicks)
{
    // A tick on either end is no cut, as it would produce an empty range.
    QList<int64_t> cuts;
    for (int64_t tick : tempoTicks) {
        if (tick > start && tick < end)
            cuts.append(tick);
    }
    // Duplicates are only dropped when adjacent, so sorting comes first; the caller may pass the
    // ticks in any order.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    QList<TickRange> ranges;
    int64_t from = start;
    for (int64_t cut : std::as_const(cuts)) {
        ranges.append({from, cut});
        from = cut;
    }
    // The last range is added even without cuts, so the result is never empty. From 0 to 1920 with
    // ticks 480, 480 and 1920 the ranges are 0 to 480 and 480 to 1920.
    ranges.append({from, end});
    return ranges;
}

int64_t MusicXMLExporter::keyFifths(const MusicDocument &document, int64_t tick)
{
    return fifthsAt(sortedKeys(document), tick);
}

} // namespace orvel
