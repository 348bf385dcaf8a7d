// The notes and the curves of one Synthesizer V note group, placed with the
// placement's time and pitch offsets and sung with the placement's voice.
#include "import/svp/svp_parser.h"

#include "base/read_watch.h"
#include "import/source/source_json_values.h"
#include "import/source_value_text.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// A note end as a tick: nothing before the song, nothing past the ceiling.
int64_t endTickOf(double end)
{
    // Casting NaN or an infinity to int64_t is undefined, so both stop here. An infinite end also
    // gives 0, which readNotes() then raises to a length of one tick.
    if (!std::isfinite(end) || end <= 0)
        return 0;
    // The ceiling is compared as a double before the cast, because a value outside the int64_t
    // range must not reach it.
    return end >= double(tickCeiling) ? tickCeiling : int64_t(end);
}

int64_t curveTick(double blicks, double ppq)
{
    return clampToTickRange(SVPParser::tick(blicks, ppq));
}

} // namespace

// Half a quarter note is 352,800,000 blicks, so at 480 ticks per quarter it gives 240. A position
// before the song stays negative, and readNotes() depends on that sign to find notes that start
// too early.
double SVPParser::tick(double blicks, double ppq)
{
    return std::round(ppq * blicks / blicksPerQuarter);
}

void SVPParser::readNotes(const QJsonArray &notes, double blickOffset, double pitchOffset,
                          double ppq, const Voice &voice, TrackAccumulator &accumulator,
                          Sources &sources)
{
    for (const QJsonValue &value : notes) {
        ReadWatch::checkpoint();
        const QJsonObject object = value.toObject();
        const double onset = sourceNumber(object.value(u"onset")).value_or(0);
        const std::optional<QJsonObject> attributes = sourceObject(object.value(u"attributes"));
        // Muting is tested before the length, so a muted note without a duration is counted once,
        // as muted.
        if (attributes && sourceBool(attributes->value(u"muted")).value_or(false)) {
            accumulator.dropped.add(SourceDroppedNotes::mutedNotes(),
                                    clampToTickRange(tick(blickOffset + onset, ppq)));
            continue;
        }
        const std::optional<double> duration = sourceNumber(object.value(u"duration"));
        // Written as a negated comparison so that NaN is dropped together with zero and negative
        // lengths.
        if (!duration || !(*duration > 0)) {
            accumulator.dropped.add(SourceDroppedNotes::notesWithoutLength(),
                                    clampToTickRange(tick(blickOffset + onset, ppq)));
            continue;
        }
        // "lyrics" wins whenever it holds a string, even an empty one. "lyric" is read only when
        // it does not.
        const QString lyric =
            sourceString(object.value(u"lyrics"))
                .value_or(sourceString(object.value(u"lyric")).value_or(QString()));

        // Start and end are each rounded from their absolute position, so notes that touch in
        // blicks still touch in ticks. At 1,470,000 blicks a tick, an onset of 1.4 ticks with a
        // length of 1.4 runs from 1 to 3, and a note following at 2.8 starts at 3. Rounding the
        // length by itself would give 1 and leave a gap.
        const double start = tick(blickOffset + onset, ppq);
        const double end = tick(blickOffset + onset + *duration, ppq);
        const bool beforeStart = start < 0;
        // A note from -480 to 0 leaves only its lyric behind. One from -240 to 240 goes on, is cut
        // to start at tick 0 and keeps the 240 ticks after it.
        if (beforeStart && end <= 0) {
            accumulator.beforeZero.append(lyric);
            continue;
        }

        NoteEvent note;
        note.tick = (!std::isfinite(start) || start < 0) ? 0
                    : start >= double(tickCeiling)       ? tickCeiling
                                                         : int64_t(start);
        // The length is measured from the start after cutting. The lower bound of 1 keeps a note
        // whose two ends round to the same tick, or whose start sits on the ceiling.
        note.duration = std::clamp<int64_t>(endTickOf(end) - note.tick, 1, tickCeiling);
        const double raw = pitchOffset + sourceNumber(object.value(u"pitch")).value_or(60);
        note.pitch = clampTo127(raw);
        note.velocity = 100;
        note.lyric = lyric;
        // 127.x still names G9 when its fraction is dropped; only values
        // that cannot name a MIDI note at all are reported.
        if (std::isfinite(raw) && (raw < 0 || raw >= 128))
            accumulator.pitchClamps.append(
                {note.id, sourceValueText(raw) + placeValueJoiner() + pitchNameText(note.pitch)});

        // Both tables are filled for cut notes too, so a note can be looked up by its id whichever
        // list it ends in.
        sources.insert(note.id, object);
        accumulator.voices.insert(note.id, voice);
        if (beforeStart)
            accumulator.trimmed.append(note);
        else
            accumulator.notes.append(note);
    }
}

void SVPParser::recordGroupCurves(const std::optional<QJsonObject> &group, double blickOffset,
                                  double ppq, ImportFindings &findings)
{
    if (!group)
        return;
    const QJsonObject parameters =
        sourceObject(group->value(u"parameters")).value_or(QJsonObject());
    QStringList names = parameters.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const std::optional<QJsonObject> parameter = sourceObject(parameters.value(name));
        const std::optional<QJsonArray> points =
            parameter ? sourceArray(parameter->value(u"points")) : std::nullopt;
        // A curve of one point is the editor's flat default, not a shape.
        if (!points || points->size() < 2)
            continue;
        // The first element of the point list serves as the curve's position, relative to the
        // group. With a group offset of 705,600,000 and a first value of 352,800,000, the finding
        // lands on tick 720.
        const double position = sourceNumber(points->at(0)).value_or(0);
        findings.addCurve(parameterCurveName(name), curveTick(blickOffset + position, ppq));
    }

    const std::optional<QJsonArray> controls = sourceArray(group->value(u"pitchControls"));
    // A single control is enough here, unlike the parameter curves above. If the first one is no
    // object or has no "pos", the finding falls on the group's own offset.
    if (controls && !controls->isEmpty()) {
        const std::optional<QJsonObject> first = sourceObject(controls->at(0));
        const double position = first ? sourceNumber(first->value(u"pos")).value_or(0) : 0.0;
        findings.addCurve(QStringLiteral("ピッチの制御点"), curveTick(blickOffset + position, ppq));
    }
}

QString SVPParser::parameterCurveName(const QString &name)
{
    if (name == u"pitchDelta")
        return QStringLiteral("ピッチ曲線");
    if (name == u"loudness")
        return QStringLiteral("音量の曲線");
    if (name == u"vibratoEnv")
        return QStringLiteral("ビブラート");
    // All remaining parameters share this name, so their findings differ only in position.
    return QStringLiteral("声質");
}

} // namespace orvel
