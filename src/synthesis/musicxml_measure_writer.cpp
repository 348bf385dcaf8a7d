/*
 * Turns one bar of a part into note, rest and tempo elements, appended to a string the caller
 * owns. writeBody moves a cursor from the bar's start to its end: gaps become rests, and notes are
 * clipped to the bar, cut at tempo marks and written piece by piece. Tempo marks wait in a queue
 * and are written as the cursor reaches them, ahead of the sound that starts on their tick. Queue
 * and cursor start afresh with each bar, while the output string and the ppq stay for the whole
 * part.
 */
#include "synthesis/musicxml_measure_writer.h"

#include "base/checked_arithmetic.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"

#include <algorithm>

namespace orvel {

namespace {

// Nesting of the elements below "measure" (which stands at 4).
constexpr int kNoteIndent = 6;
constexpr int kNoteChildIndent = 8;
constexpr int kNotationIndent = 10;

// Blanks around the mark are ignored, so a padded mark still counts as a held vowel.
bool isHeldVowel(const QString &lyric) { return lyric.trimmed() == QStringLiteral("ー"); }

QString typeAndDots(const MusicXMLExporter::NoteType &type)
{
    QString text = QStringLiteral("<type>%1</type>").arg(type.type);
    for (int i = 0; i < type.dots; ++i)
        text += QStringLiteral("<dot/>");
    return text;
}

} // namespace

// The string is kept by reference and must outlive the writer. The ppq has to equal the score's
// divisions, or types and durations would disagree.
MusicXMLMeasureWriter::MusicXMLMeasureWriter(QString &out, int64_t ppq)
    : m_out(out)
    , m_ppq(ppq)
{
}

void MusicXMLMeasureWriter::line(int indent, const QString &text)
{
    m_out += QString(indent, QLatin1Char(' '));
    m_out += text;
    m_out += QLatin1Char('\n');
}

void MusicXMLMeasureWriter::writeBody(const ExportPreparation::Bar &bar,
                                      std::span<const NoteEvent> notes, QList<Tempo> tempos)
{
    m_queue = std::move(tempos);
    m_front = 0;
    const int64_t barStart = bar.startTick;
    const int64_t barEnd = bar.endTick();
    m_cursor = barStart;

    for (const NoteEvent &note : notes) {
        // The start is clipped to the bar and to what is already written. In a bar from 1920 to
        // 3840 a note from 1800 to 2100 is written from 1920 to 2100.
        const int64_t start = std::max({note.tick, barStart, m_cursor});
        const int64_t end = std::min(note.endTick(), barEnd);
        // Nothing of the note is left to write in this bar, as with one of length zero.
        if (end <= start)
            continue;
        fillRests(start);
        // The gap before the note has already used up its marks, so only those still queued can
        // cut the note.
        const auto pieces = MusicXMLExporter::splitAtTempoChanges(start, end, queuedTicks());
        for (const MusicXMLExporter::TickRange &piece : pieces) {
            writeTemposUpTo(piece.start);
            // A piece continues an earlier one when the note began before this bar or when it is
            // not the first piece here.
            writePiece(note, piece, note.tick < barStart || piece.start != start);
        }
        m_cursor = end;
    }
    fillRests(barEnd);
    writeTemposUpTo(barEnd);
}

QList<int64_t> MusicXMLMeasureWriter::queuedTicks() const
{
    QList<int64_t> ticks;
    for (qsizetype i = m_front; i < m_queue.size(); ++i)
        ticks.append(m_queue[i].tick);
    return ticks;
}

void MusicXMLMeasureWriter::writeTemposUpTo(int64_t tick)
{
    // The limit is inclusive, so a mark on the very tick of a note or rest comes before it.
    while (m_front < m_queue.size() && m_queue[m_front].tick <= tick) {
        const QString bpm = ExportPreparation::formatBPM(m_queue[m_front].bpm);
        line(kNoteIndent, QStringLiteral("<direction placement=\"above\">"));
        line(kNoteChildIndent,
             QStringLiteral("<direction-type><metronome parentheses=\"no\"><beat-unit>quarter</beat-unit>"
                            "<per-minute>%1</per-minute></metronome></direction-type>")
                 .arg(bpm));
        line(kNoteChildIndent, QStringLiteral("<sound tempo=\"%1\"/>").arg(bpm));
        line(kNoteIndent, QStringLiteral("</direction>"));
        ++m_front;
    }
}

void MusicXMLMeasureWriter::fillRests(int64_t to)
{
    // Marks at the cursor are written first, so the next queued one lies ahead and every round
    // moves on. From 0 to 1920 with a mark at 480 this gives a rest of 480, the mark, and a rest
    // of 1440.
    while (m_cursor < to) {
        writeTemposUpTo(m_cursor);
        int64_t next = to;
        if (m_front < m_queue.size())
            next = std::min(next, m_queue[m_front].tick);
        writeRest(next - m_cursor);
        m_cursor = next;
    }
}

void MusicXMLMeasureWriter::writeRest(int64_t length)
{
    line(kNoteIndent, QStringLiteral("<note><rest/><duration>%1</duration>%2</note>")
                          .arg(length)
                          .arg(typeAndDots(MusicXMLExporter::noteType(length, m_ppq))));
}

void MusicXMLMeasureWriter::writePiece(const NoteEvent &note, MusicXMLExporter::TickRange piece,
                                       bool continuesEarlier)
{
    // Measured against the whole note's end, so it holds for a cut at a tempo mark and at the bar
    // line alike.
    const bool continuesLater = piece.end < note.endTick();
    const int64_t length = piece.end - piece.start;
    const MusicXMLExporter::PitchSpelling pitch = MusicXMLExporter::pitchSpelling(note.pitch);

    // MusicXML fixes the order of a note's children: pitch, duration, tie, type, dots, notations,
    // lyric.
    line(kNoteIndent, QStringLiteral("<note>"));
    QString pitchText = QStringLiteral("<pitch><step>%1</step>").arg(pitch.step);
    if (pitch.alter != 0)
        pitchText += QStringLiteral("<alter>%1</alter>").arg(pitch.alter);
    pitchText += QStringLiteral("<octave>%1</octave></pitch>").arg(pitch.octave);
    line(kNoteChildIndent, pitchText);
    line(kNoteChildIndent, QStringLiteral("<duration>%1</duration>").arg(length));
    if (continuesEarlier)
        line(kNoteChildIndent, QStringLiteral("<tie type=\"stop\"/>"));
    if (continuesLater)
        line(kNoteChildIndent, QStringLiteral("<tie type=\"start\"/>"));
    const MusicXMLExporter::NoteType type = MusicXMLExporter::noteType(length, m_ppq);
    line(kNoteChildIndent, QStringLiteral("<type>%1</type>").arg(type.type));
    for (int i = 0; i < type.dots; ++i)
        line(kNoteChildIndent, QStringLiteral("<dot/>"));

    const bool breath = !continuesLater && note.hasBreathAfter;
    // The tie elements above are for the sound, the tied ones here for the drawn curve, so both
    // are written. Without a tie or breath the block is left out.
    if (continuesEarlier || continuesLater || breath) {
        line(kNoteChildIndent, QStringLiteral("<notations>"));
        if (continuesEarlier)
            line(kNotationIndent, QStringLiteral("<tied type=\"stop\"/>"));
        if (continuesLater)
            line(kNotationIndent, QStringLiteral("<tied type=\"start\"/>"));
        if (breath)
            line(kNotationIndent, QStringLiteral("<articulations><breath-mark/></articulations>"));
        line(kNoteChildIndent, QStringLiteral("</notations>"));
    }
    // Later pieces carry no lyric, so the syllable is given only once.
    if (!continuesEarlier)
        writeLyric(note);
    line(kNoteIndent, QStringLiteral("</note>"));
}

QString MusicXMLMeasureWriter::lyricText(const QString &lyric)
{
    if (isHeldVowel(lyric))
        return QStringLiteral("ー");
    QString text = LyricText::normalizeLyricText(lyric);
    if (LyricCharacterClasses::containsXMLInvalidCharacters(text))
        text = LyricText::removingXMLInvalidCharacters(text);
    // Trimming follows the removal, so blanks laid bare by a removed character go too.
    return MusicXMLExporter::xmlEscape(text.trimmed());
}

void MusicXMLMeasureWriter::writeLyric(const NoteEvent &note)
{
    const QString text = lyricText(note.lyric);
    if (text.isEmpty())
        return;
    line(kNoteChildIndent, QStringLiteral("<lyric number=\"1\">"));
    line(kNotationIndent, QStringLiteral("<syllabic>single</syllabic>"));
    line(kNotationIndent, QStringLiteral("<text>%1</text>").arg(text));
    // A held vowel: NEUTRINO extends the previous syllable through this note.
    if (isHeldVowel(note.lyric))
        line(kNotationIndent, QStringLiteral("<extend type=\"start\"/>"));
    line(kNoteChildIndent, QStringLiteral("</lyric>"));
}

} // namespace orvel
