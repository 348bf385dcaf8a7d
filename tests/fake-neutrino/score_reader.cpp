#include "score_reader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace fakeneutrino {
namespace {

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
    double divisions = 1;
    double tempo = 120;
    double posDiv = 0;       // position in the measure, in divisions
    double measureStart = 0; // seconds
    double measureLen = 0;   // longest extent of the measure, in divisions
    int measureNumber = 0;

    double seconds(double div) const { return div / divisions * 60.0 / tempo; }

    void addNote(bool rest, int pitch, double durDiv, const QString &lyric, bool tieStop)
    {
        const double start = measureStart + seconds(posDiv);
        const double end = measureStart + seconds(posDiv + durDiv);
        posDiv += durDiv;
        measureLen = std::max(measureLen, posDiv);
        if (tieStop && !score.notes.isEmpty() && score.notes.last().pitch == pitch) {
            score.notes.last().end = end;
            return;
        }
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
                ++r.measureNumber;
                r.posDiv = 0;
                r.measureLen = 0;
            } else if (name == u"divisions" && !inNote) {
                r.divisions = std::max(1.0, xml.readElementText().toDouble());
            } else if (name == u"sound") {
                const auto t = xml.attributes().value(QStringLiteral("tempo"));
                if (!t.isEmpty() && t.toDouble() > 0)
                    r.tempo = t.toDouble();
            } else if (name == u"note") {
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
                pitch = (octave + 1) * 12 + stepSemitone(step) + alter;
                if (!chord && !grace && voice == 1)
                    r.addNote(rest, pitch, duration, lyric, tieStop);
            } else if (name == u"measure") {
                r.measureStart += r.seconds(r.measureLen);
            }
        }
    }
    if (xml.hasError())
        r.score.error = xml.errorString();
    return r.score;
}

} // namespace fakeneutrino
