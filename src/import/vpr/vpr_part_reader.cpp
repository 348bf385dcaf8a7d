// One part of a VOCALOID5 project: its notes with where they land, the
// values that had to be replaced, the notes dropped, and what the note
// attributes, controllers and MIDI effects do that the song cannot hold.
#include "import/vpr/vpr_parser.h"

#include "base/app_language.h"
#include "base/read_watch.h"
#include "import/import_findings.h"
#include "import/import_limit.h"
#include "import/vocaloid/vocaloid_findings.h"
#include "import/vsqx/vsqx_parser.h"
#include "model/ticks.h"

#include <QJsonArray>
#include <QSet>
#include <cmath>

namespace orvel {

namespace {

// Longest note length accepted, in ticks. It is a double because it is compared with the rounded
// JSON number before that is turned into an integer.
constexpr double kPartTickLimit = 268'435'455.0;
// Must equal kFarBeforeTicks in the parser, which sizes the lead-in with the same cut-off.
constexpr int64_t kPartFarBeforeTicks = 15'360;
constexpr int64_t kPartBarTicks = 1920;

// A JSON number, a Boolean counting as 1 or 0; texts do not count.
std::optional<double> sourceNumber(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble())
        return value.toDouble();
    return std::nullopt;
}

// A missing value or a text is not a difference, so an attribute the file leaves out gives no
// finding.
bool differs(const QJsonValue &value, double neutral)
{
    const std::optional<double> number = sourceNumber(value);
    return number && *number != neutral;
}

// An empty array passes, while a single element of another type rejects the whole array.
bool isArrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(),
                       [](const QJsonValue &v) { return v.isObject(); });
}

// Controller names of VOCALOID5 as the VOCALOID4 codes the curve findings use.
QString controllerCode(const QString &name)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("pitchBend"), QStringLiteral("PIT")},
        {QStringLiteral("pitchBendSens"), QStringLiteral("PBS")},
        {QStringLiteral("dynamics"), QStringLiteral("DYN")},
        {QStringLiteral("breathiness"), QStringLiteral("BRE")},
        {QStringLiteral("brightness"), QStringLiteral("BRI")},
        {QStringLiteral("clearness"), QStringLiteral("CLE")},
        {QStringLiteral("growl"), QStringLiteral("GWL")},
        {QStringLiteral("portamento"), QStringLiteral("POR")},
        {QStringLiteral("character"), QStringLiteral("CHR")},
    };
    // A name without a code is passed on unchanged rather than dropped.
    return codes.value(name, name);
}

// Compares the note's attributes with their neutral values and records a finding for each group
// that departs from them. The note itself is not altered.
void readNoteAttributes(const QJsonObject &source, const NoteEvent &note, ImportFindings &findings,
                        VocaloidFindings &vocaloid)
{
    if (differs(source.value(QLatin1String("velocity")), 64))
        findings.addNoteParam(QStringLiteral("子音・立ち上がり"), note);

    // Neutral values by member; bendDepth has two, so 0 and 8 both pass and 5 is recorded. Members
    // not listed here are ignored, and unlike in differs() a Boolean does not count as a number.
    static const QHash<QString, QList<double>> expressionNeutral = {
        {QStringLiteral("opening"), {127}},  {QStringLiteral("accent"), {50}},
        {QStringLiteral("decay"), {50}},     {QStringLiteral("bendDepth"), {0, 8}},
        {QStringLiteral("bendLength"), {0}},
    };
    const QJsonObject expression = source.value(QLatin1String("exp")).toObject();
    for (auto it = expression.begin(); it != expression.end(); ++it) {
        const auto neutral = expressionNeutral.constFind(it.key());
        if (neutral == expressionNeutral.constEnd() || !it.value().isDouble())
            continue;
        if (!neutral->contains(it.value().toDouble()))
            findings.addNoteParam(QStringLiteral("音の表情"), note);
    }

    const QJsonObject skill = source.value(QLatin1String("singingSkill")).toObject();
    const QJsonObject weight = skill.value(QLatin1String("weight")).toObject();
    if (differs(skill.value(QLatin1String("duration")), 158) ||
        differs(weight.value(QLatin1String("pre")), 64) ||
        differs(weight.value(QLatin1String("post")), 64))
        findings.addNoteParam(QStringLiteral("音の表情"), note);

    const QJsonObject vibrato = source.value(QLatin1String("vibrato")).toObject();
    if (differs(vibrato.value(QLatin1String("type")), 0) ||
        differs(vibrato.value(QLatin1String("duration")), 0))
        findings.addNoteParam(QStringLiteral("ビブラート"), note);

    const QJsonValue aiExpression = source.value(QLatin1String("aiExp"));
    if ((aiExpression.isObject() && !aiExpression.toObject().isEmpty()) ||
        source.value(QLatin1String("isAiVibratoEnabled")) == QJsonValue(true))
        findings.addNoteParam(QStringLiteral("AI の表情"), note);

    const QJsonValue directPitches = source.value(QLatin1String("directPitches"));
    if (directPitches.isArray() && !directPitches.toArray().isEmpty())
        findings.addNoteParam(QStringLiteral("ピッチ曲線"), note);

    const QJsonValue phoneme = source.value(QLatin1String("phoneme"));
    // A phoneme text is taken up only when the note is marked protected with a JSON true;
    // otherwise it is ignored without a finding.
    if (source.value(QLatin1String("isProtected")) == QJsonValue(true) && phoneme.isString()) {
        const QString trimmed = phoneme.toString().trimmed();
        if (!trimmed.isEmpty())
            vocaloid.addPhoneme(note, trimmed, findings);
    }
}

} // namespace

// Reads the notes first, then the controller curves and MIDI effects that are judged against them.
// Values that can be replaced are replaced and reported; a note is dropped only for its length or
// for lying too far before the song.
bool VPRParser::readPart(const QJsonObject &part, const PartContext &context,
                         QList<NoteEvent> &trackNotes, ImportFindings &findings,
                         VocaloidFindings &vocaloid)
{
    int64_t partStart = 0;
    const QJsonValue positionValue = part.value(QLatin1String("pos"));
    // A part without a position starts at 0 silently; one that is present but unreadable also
    // starts at 0 and is reported.
    if (!positionValue.isUndefined()) {
        if (const auto position = VSQXParser::roundedNumber(positionValue); position)
            partStart = *position;
        else
            vocaloid.addReplacedValue(std::nullopt, 0,
                                      localizedFormat(QStringLiteral("パートの位置 %@ ⇒ %@"),
                                                      VSQXParser::displayText(positionValue),
                                                      QStringLiteral("0")));
    }
    const std::optional<int64_t> partLength =
        VSQXParser::roundedNumber(part.value(QLatin1String("duration")));
    const QJsonValue notesValue = part.value(QLatin1String("notes"));
    // An unusable note list skips the part, its controllers and effects included. The result is
    // still true, because false makes parse() give up the whole file.
    if (!isArrayOfObjects(notesValue))
        return true;
    const QJsonArray noteArray = notesValue.toArray();
    *context.noteTotal += noteArray.size();
    // The count covers every listed note, including those dropped later, and is checked before the
    // first one is read.
    if (*context.noteTotal > ImportLimit::maxNotes)
        return false;

    QList<NoteEvent> notes;
    for (const QJsonValue &value : noteArray) {
        ReadWatch::checkpoint();
        const QJsonObject source = value.toObject();
        const QJsonValue lyricValue = source.value(QLatin1String("lyric"));
        const QString lyric = lyricValue.isString() ? lyricValue.toString() : QString();
        QStringList replacements;

        const QJsonValue notePosition = source.value(QLatin1String("pos"));
        const std::optional<int64_t> readPosition = VSQXParser::roundedNumber(notePosition);
        const int64_t position = readPosition.value_or(0);
        // Stricter than for the part: whenever no position can be read, the note goes to the
        // part's start and the replacement is reported.
        if (!readPosition)
            replacements.append(localizedFormat(QStringLiteral("位置 %@ ⇒ %@"),
                                                VSQXParser::displayText(notePosition),
                                                QStringLiteral("0")));

        const QJsonValue numberValue = source.value(QLatin1String("number"));
        int64_t pitch = 60;
        if (const std::optional<double> number = VSQXParser::number(numberValue)) {
            // Rounded and held within 0 to 127, then compared with the source, so both 60.4 read
            // as 60 and 130 read as 127 are reported.
            pitch = clampToInt(std::round(*number), 0, 127);
            if (double(pitch) != *number)
                replacements.append(localizedFormat(QStringLiteral("高さ %@ ⇒ %@"),
                                                    VSQXParser::displayText(numberValue),
                                                    VSQXParser::pitchLabel(pitch)));
        } else {
            replacements.append(localizedFormat(QStringLiteral("高さ %@ ⇒ %@"),
                                                VSQXParser::displayText(numberValue),
                                                VSQXParser::pitchLabel(60)));
        }
        const QString label = VSQXParser::noteLabel(lyric, pitch);

        // The start is the place in the source song and the tick is the place after the shift. A
        // part at -480 with a note at 0 starts at -480, and a shift of 1920 puts it at tick 1440.
        // The tests below for notes before the song use the unshifted start.
        const int64_t start = partStart + position;
        const int64_t tick = std::clamp<int64_t>(start + context.shift, 0, tickCeiling);

        const QJsonValue durationValue = source.value(QLatin1String("duration"));
        const std::optional<double> duration = VSQXParser::number(durationValue);
        // The last test is written as a negation so that a value that is not a number would fail
        // it too. Notes dropped here are the ones parse() counts for its error about unreadable
        // lengths.
        if (!duration || *duration <= 0 || !(std::round(*duration) <= kPartTickLimit)) {
            vocaloid.droppedNotes.append({tick, pitch, lyric,
                                          localizedFormat(QStringLiteral("%@：長さ %@"), label,
                                                          VSQXParser::displayText(durationValue))});
            continue;
        }
        if (start < -kPartFarBeforeTicks) {
            // Whole 4/4 bars, rounded up: a start of -15361 gives (15361 + 1919) / 1920 = 9. The
            // song's own meter is not consulted, so the text calls the figure approximate.
            const int64_t bars = std::max<int64_t>(1, (-start + kPartBarTicks - 1) / kPartBarTicks);
            vocaloid.farBefore.append(localizedFormat(QStringLiteral("%@：曲の頭より約 %@ 小節前"),
                                                      label, QString::number(bars)));
            continue;
        }

        // The length is at least one tick, so a positive fraction such as 0.4 still gives a note.
        NoteEvent note(tick, clampToInt(*duration, 1, tickCeiling), pitch, 100, lyric);
        if (!replacements.isEmpty())
            vocaloid.addReplacedValue(note.id, note.tick,
                                      label + QStringLiteral("：") +
                                          replacements.join(QStringLiteral("・")));
        // The note is kept; the lead-in bars make room for it, and the finding records that it
        // began before the song.
        if (start < 0)
            vocaloid.addBefore(note);
        // The position is relative to the part, as is the length. In a part of 1920 ticks a note
        // at 1920 is outside, and one at 1919 is not, even if it rings past the end. The note is
        // kept either way.
        if (partLength && *partLength > 0 && position >= *partLength)
            vocaloid.addOutside(note);
        // Only the id is stored, because parse() applies the breaths later, after the notes of all
        // parts have been normalized.
        if (VocaloidFindings::isBreathSymbol(lyric))
            vocaloid.breathIDs.insert(note.id);
        readNoteAttributes(source, note, findings, vocaloid);
        notes.append(note);
    }

    ControllerMap curves;
    const QJsonValue controllers = part.value(QLatin1String("controllers"));
    if (isArrayOfObjects(controllers)) {
        for (const QJsonValue &value : controllers.toArray()) {
            const QJsonObject controller = value.toObject();
            const QJsonValue name = controller.value(QLatin1String("name"));
            if (!name.isString())
                continue;
            // Controllers that share a code add to the same list. The reference stays valid
            // because the map gets no new key while the points are read.
            QList<ControllerPoint> &points = curves[controllerCode(name.toString())];
            for (const QJsonValue &event : controller.value(QLatin1String("events")).toArray()) {
                const QJsonObject point = event.toObject();
                const QJsonValue pointValue = point.value(QLatin1String("value"));
                if (!pointValue.isDouble())
                    continue;
                // A point without a position counts as lying at the part's start.
                const int64_t offset =
                    clampToTickRange(point.value(QLatin1String("pos")).toDouble(0));
                // Points move by the same part start and shift as the notes, so the two can be
                // compared directly.
                points.append({partStart + offset + context.shift,
                               clampToInt(pointValue.toDouble(), -tickCeiling, tickCeiling)});
            }
        }
    }
    // Takes this part's notes alone, which is why they are gathered in a list of their own and
    // joined to the track's only at the end.
    findings.addVocaloidControllerCurves(curves, notes);

    const QJsonValue effects = part.value(QLatin1String("midiEffects"));
    if (isArrayOfObjects(effects)) {
        const QJsonArray list = effects.toArray();
        // An effect counts as active only when its bypass flag is a JSON false; one without the
        // flag does not count. The DefaultLyric entry is left out whatever its flag says.
        const bool anyActive = std::any_of(list.begin(), list.end(), [](const QJsonValue &v) {
            const QJsonObject effect = v.toObject();
            return effect.value(QLatin1String("isBypassed")) == QJsonValue(false) &&
                   effect.value(QLatin1String("id")) != QJsonValue(QStringLiteral("DefaultLyric"));
        });
        // One finding for the part, however many effects are active, placed at the part's start
        // but never before tick 0.
        if (anyActive)
            findings.addCurve(QStringLiteral("MIDI エフェクト"),
                              std::max<int64_t>(0, partStart + context.shift));
    }
    trackNotes += notes;
    return true;
}

} // namespace orvel
