/*
 * Reads a MusicXML score as a stream and turns its first voice into a flat list of notes and rests
 * timed in seconds. readScore gathers the children of a note until its end tag, then passes the
 * finished note to Reader, which keeps the position in divisions and converts it through the tempo
 * marks read up to that point. Positions restart in each measure, and endMeasure moves the running
 * start on by the measure's length, so startMeasure and endMeasure have to come in pairs. A file
 * that cannot be opened or parsed is reported in score.error.
 */
#include "score_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <utility>

namespace fakeneutrino {
namespace {

// Semitones above C; the two arrays run in parallel, so F at index 3 gives 5. An unknown step
// counts as C.
int stepSemitone(QStringView step)
{
    static const char steps[] = "CDEFGAB";
    static const int semis[] = {0, 2, 4, 5, 7, 9, 11};
    for (int i = 0; i < 7; ++i)
        if (step == QChar::fromLatin1(steps[i]))
            return semis[i];
    return 0;
}

struct Reader {
    Score score;
    // Divisions per quarter note. The value carries over between measures until the score gives a
    // new one, and readScore keeps it at 1 or more because seconds() divides by it.
    double divisions = 1;
    double posDiv = 0;       // position in the measure, in divisions
    double measureStart = 0; // seconds
    double measureLen = 0;   // longest extent of the measure, in divisions
    int measureNumber = 0;
    // The tempo the measure starts in, and the changes inside it as
    // (position in divisions, BPM); a change mid-measure times only what
    // follows it.
    double tempoAtMeasureStart = 120;
    QList<std::pair<double, double>> tempoMarks;
    // The first complete time signature in the score; 0 means none has been read yet.
    int firstBeats = 0;
    int firstBeatType = 0;

    // A backup can move the position back, so marks may be read out of order. The stable sort
    // keeps marks at one position in reading order, which lets the last one read win.
    QList<std::pair<double, double>> sortedMarks() const
    {
        QList<std::pair<double, double>> marks = tempoMarks;
        std::stable_sort(marks.begin(), marks.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        return marks;
    }

    double tempoAt(double div) const
    {
        double tempo = tempoAtMeasureStart;
        for (const auto &[at, bpm] : sortedMarks())
            if (at <= div)
                tempo = bpm;
        return tempo;
    }

    // Seconds from the start of the measure to a position in it.
    double seconds(double div) const
    {
        double total = 0, from = 0, tempo = tempoAtMeasureStart;
        // Adds up the stretches between marks, each in its own tempo. With 2 divisions to the
        // quarter, a start at 120 BPM and a mark of 60 BPM at 4, position 6 is 4/2 quarters at 0.5
        // s plus 2/2 at 1 s, so 2 s.
        for (const auto &[at, bpm] : sortedMarks()) {
            if (at >= div)
                break;
            total += (at - from) / divisions * 60.0 / tempo;
            from = at;
            tempo = bpm;
        }
        return total + (div - from) / divisions * 60.0 / tempo;
    }

    void startMeasure()
    {
        // Measures are counted in reading order from 1; the number attribute in the score is not
        // used.
        ++measureNumber;
        posDiv = 0;
        measureLen = 0;
        tempoMarks.clear();
    }

    void endMeasure()
    {
        // The lead-in bar follows the time signature, not the notes actually in the first measure:
        // 3/4 at 120 BPM gives 1.5 s. Without a signature it is 4/4.
        if (measureNumber == 1) {
            const double beats = firstBeats > 0 ? firstBeats : 4;
            const double beatType = firstBeatType > 0 ? firstBeatType : 4;
            score.firstBarSeconds = beats * 4.0 / beatType * 60.0 / tempoAt(0);
        }
        // The order matters: the length needs this measure's marks and its starting tempo, so the
        // tempo is carried over only afterwards and the marks are cleared last.
        measureStart += seconds(measureLen);
        // A position beyond every mark picks the last one, which is the tempo the next measure
        // starts in.
        tempoAtMeasureStart = tempoAt(std::numeric_limits<double>::max());
        tempoMarks.clear();
    }

    void addNote(bool rest, int pitch, double durDiv, const QString &lyric, bool tieStop)
    {
        const double start = measureStart + seconds(posDiv);
        const double end = measureStart + seconds(posDiv + durDiv);
        posDiv += durDiv;
        measureLen = std::max(measureLen, posDiv);
        // A tied continuation lengthens the note before it, which keeps its own lyric and measure
        // number, even across a bar line.
        if (tieStop && !score.notes.isEmpty() && score.notes.last().pitch == pitch) {
            score.notes.last().end = end;
            return;
        }
        // Rests in a row merge into one, so they later give a single "pau" row.
        if (rest && !score.notes.isEmpty() && score.notes.last().pitch < 0) {
            score.notes.last().end = end;
            return;
        }
        score.notes.append({start, end, rest ? -1 : pitch, lyric, measureNumber});
    }
};

} // namespace

Score readScore(const QString &path)
{
    Reader r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.score.error = QStringLiteral("cannot open ") + path;
        return r.score;
    }
    QXmlStreamReader xml(&file);
    bool inNote = false, rest = false, chord = false, tieStop = false, grace = false;
    int pitch = 60, voice = 1;
    double duration = 0;
    QString lyric;
    QString step;
    int alter = 0, octave = 4;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"measure") {
                r.startMeasure();
            } else if (name == u"divisions" && !inNote) {
                r.divisions = std::max(1.0, xml.readElementText().toDouble());
            } else if (name == u"time" && !inNote) {
                int beats = 0, beatType = 0;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"beats")
                        beats = xml.readElementText().toInt();
                    else if (xml.name() == u"beat-type")
                        beatType = xml.readElementText().toInt();
                    else
                        xml.skipCurrentElement();
                }
                // Later signatures are ignored, since only the lead-in bar needs one; other
                // measures get their length from their contents.
                if (r.firstBeats == 0 && beats > 0 && beatType > 0) {
                    r.firstBeats = beats;
                    r.firstBeatType = beatType;
                }
            } else if (name == u"sound") {
                const auto t = xml.attributes().value(QStringLiteral("tempo"));
                if (!t.isEmpty() && t.toDouble() > 0)
                    r.tempoMarks.append({r.posDiv, t.toDouble()});
            } else if (name == u"note") {
                // Everything gathered for a note is reset here, so nothing leaks from the previous
                // one. A note without a voice element counts as voice 1.
                inNote = true;
                rest = chord = tieStop = grace = false;
                duration = 0;
                voice = 1;
                lyric.clear();
                step = QStringLiteral("C");
                alter = 0;
                octave = 4;
            } else if (inNote && name == u"rest") {
                rest = true;
            } else if (inNote && name == u"chord") {
                chord = true;
            } else if (inNote && name == u"grace") {
                grace = true;
            } else if (inNote && name == u"step") {
                step = xml.readElementText();
            } else if (inNote && name == u"alter") {
                alter = xml.readElementText().toInt();
            } else if (inNote && name == u"octave") {
                octave = xml.readElementText().toInt();
            } else if (inNote && name == u"duration") {
                duration = xml.readElementText().toDouble();
            } else if (inNote && name == u"voice") {
                voice = xml.readElementText().toInt();
            } else if (inNote && name == u"tie") {
                if (xml.attributes().value(QStringLiteral("type")) == u"stop")
                    tieStop = true;
            } else if (inNote && name == u"text" && lyric.isEmpty()) {
                // Only the first text is kept, so further verses do not replace the lyric.
                lyric = xml.readElementText();
            } else if (name == u"backup" || name == u"forward") {
                const bool back = name == u"backup";
                double amount = 0;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"duration")
                        amount = xml.readElementText().toDouble();
                    else
                        xml.skipCurrentElement();
                }
                r.posDiv += back ? -amount : amount;
                r.measureLen = std::max(r.measureLen, r.posDiv);
            }
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if (name == u"note") {
                inNote = false;
                // MIDI numbering: A in octave 4 is (4 + 1) * 12 + 9 = 69. A rest gets a number
                // here too, which addNote replaces with -1.
                pitch = (octave + 1) * 12 + stepSemitone(step) + alter;
                // Chord notes would sound together with the one before and grace notes carry no
                // duration of their own, so neither fits a single sung line.
                if (!chord && !grace && voice == 1)
                    r.addNote(rest, pitch, duration, lyric, tieStop);
            } else if (name == u"measure") {
                r.endMeasure();
            }
        }
    }
    // Notes read before the error stay in the score, so callers must check error first.
    if (xml.hasError())
        r.score.error = xml.errorString();
    return r.score;
}

} // namespace fakeneutrino
