// One part of a .vsqx: where each note lands, which values had to be
// replaced, which notes were dropped, and what the part's note attributes
// and controller curves do that the song cannot hold.
#include "import/vsqx/vsqx_parser.h"

#include "base/app_language.h"
#include "base/read_watch.h"
#include "import/import_findings.h"
#include "import/strict_numbers.h"
#include "import/vocaloid/vocaloid_findings.h"
#include "model/ticks.h"

#include <QHash>
#include <cmath>

namespace orvel {

namespace {

using Tree = XmlElementTree;
// The bound vocaloidRoundedTick also holds its results to; here it rejects values instead of
// clamping them.
constexpr double kPartTickLimit = 268'435'455.0;
// Serves the approximate bar count in the far-before notice, whatever the real meter is.
constexpr int64_t kPartBarTicks = 1920;

QStringList partNames(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

// Translates the one-letter ids of cc elements into the names mCtrl elements use, so that both
// spellings fill the same curves.
const QHash<QString, QString> &controllerNames()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("D"), QStringLiteral("DYN")}, {QStringLiteral("B"), QStringLiteral("BRE")},
        {QStringLiteral("R"), QStringLiteral("BRI")}, {QStringLiteral("C"), QStringLiteral("CLE")},
        {QStringLiteral("X"), QStringLiteral("XSY")}, {QStringLiteral("G"), QStringLiteral("GEN")},
        {QStringLiteral("T"), QStringLiteral("POR")}, {QStringLiteral("P"), QStringLiteral("PIT")},
        {QStringLiteral("S"), QStringLiteral("PBS")}, {QStringLiteral("W"), QStringLiteral("GWL")},
    };
    return table;
}

// Note-style values that leave the note as VOCALOID sings it by default.
const QHash<QString, int64_t> &noteStyleDefaults()
{
    static const QHash<QString, int64_t> table = {
        {QStringLiteral("accent"), 50},  {QStringLiteral("bendDep"), 8},
        {QStringLiteral("bendLen"), 0},  {QStringLiteral("decay"), 50},
        {QStringLiteral("fallPort"), 0}, {QStringLiteral("opening"), 127},
        {QStringLiteral("risePort"), 0}, {QStringLiteral("vibLen"), 0},
        {QStringLiteral("vibType"), 0},
    };
    return table;
}

// An id missing from the table counts as default, so an unknown style causes no notice. For
// bendDep both 8 and 0 pass.
bool isNoteStyleDefault(const QString &id, int64_t value)
{
    const auto found = noteStyleDefaults().constFind(id);
    if (found == noteStyleDefaults().constEnd() || *found == value)
        return true;
    return id == QLatin1String("bendDep") && value == 0;
}

// A plain decimal within the tick range, rounded; none otherwise.
std::optional<int64_t> roundedValue(const std::optional<QString> &text)
{
    return VSQXParser::roundedNumber(text);
}

QString format(const char *key, const QString &a, const QString &b)
{
    return localizedFormat(QString::fromUtf8(key), a, b);
}

// Absolute tick of a file position: (part start + position) × scale, rounded
// and held within ±268,435,455.
int64_t absoluteTick(int64_t partStart, int64_t position, double scale)
{
    // Adding before scaling rounds once. At scale 0.5, start 961 and position 1 give 481, while
    // rounding each on its own would give 481 + 1 = 482.
    return vocaloidRoundedTick(double(partStart + position) * scale);
}

} // namespace

QList<NoteEvent> VSQXParser::readPart(const Tree &tree, Tree::Index part,
                                      const PartContext &context, ImportFindings &findings,
                                      VocaloidFindings &vocaloid)
{
    // A missing start stays 0 silently; an unreadable one also becomes 0 but is reported as a
    // replaced value without a note.
    int64_t partStart = 0;
    const std::optional<QString> startText = childText(tree, part, partNames({"posTick", "t"}));
    if (startText) {
        if (const auto start = roundedValue(startText)) {
            partStart = *start;
        } else {
            vocaloid.addReplacedValue(
                std::nullopt, 0,
                format("パートの位置 %@ ⇒ %@", displayText(startText), QStringLiteral("0")));
        }
    }
    const std::optional<int64_t> playTime =
        roundedValue(childText(tree, part, partNames({"playTime"})));
    // A missing, unreadable or non-positive playTime switches off the check for notes beyond the
    // part's end.
    const bool hasLength = playTime && *playTime > 0;

    QList<NoteEvent> notes;
    for (const Tree::Index element : descendants(tree, part, QStringLiteral("note"))) {
        ReadWatch::checkpoint();
        const QString lyric =
            childText(tree, element, partNames({"lyric", "y"})).value_or(QString()).trimmed();
        // Texts are gathered here first because the notice needs the note's id, and the NoteEvent
        // is created only after the length and far-before checks.
        QStringList replacements;

        const std::optional<QString> positionText =
            childText(tree, element, partNames({"posTick", "t"}));
        // Unlike the part's start, a missing note position is reported as well as an unreadable
        // one.
        int64_t position = 0;
        if (const auto read = roundedValue(positionText))
            position = *read;
        else
            replacements.append(
                format("位置 %@ ⇒ %@", displayText(positionText), QStringLiteral("0")));

        const std::optional<QString> pitchText = childText(tree, element, partNames({"noteNum", "n"}));
        int64_t pitch = 60;
        if (const std::optional<double> x = strictDouble(pitchText)) {
            // Any change by rounding or clamping is reported: 60.4 becomes 60 and 130 becomes 127.
            // A pitch that cannot be read at all becomes 60.
            pitch = clampToInt(std::round(*x), 0, 127);
            if (double(pitch) != *x)
                replacements.append(
                    format("高さ %@ ⇒ %@", displayText(pitchText), pitchLabel(pitch)));
        } else {
            replacements.append(format("高さ %@ ⇒ %@", displayText(pitchText), pitchLabel(60)));
        }

        // Kept apart from tick because farBefore and songStart are measured before the offset is
        // taken off. With an offset of 3840, absolute 5000 becomes tick 1160.
        const int64_t absolute = absoluteTick(partStart, position, context.scale);
        const int64_t tick = std::clamp<int64_t>(absolute - context.offset, 0, tickCeiling);
        // Needs the final pitch, since a note without a lyric is labelled by its pitch name.
        const QString label = noteLabel(lyric, pitch);

        const std::optional<QString> lengthText =
            childText(tree, element, partNames({"durTick", "dur"}));
        const std::optional<double> length = strictDouble(lengthText);
        const double scaledLength = length ? std::round(*length * context.scale) : 0.0;
        // The negated comparison also catches a length that is not a number. The test on the
        // unscaled length keeps very short notes: a length of 1 at scale 0.25 rounds to 0 and is
        // raised to 1 tick below.
        if (!length || *length <= 0 || !(scaledLength <= kPartTickLimit)) {
            vocaloid.droppedNotes.append(
                {tick, pitch, lyric,
                 localizedFormat(QStringLiteral("%@：長さ %@"), label, displayText(lengthText))});
            continue;
        }
        // chooseHeadBar ignored these notes by the same limit, so they cannot be placed after the
        // head bar and are left out with a notice.
        if (absolute < context.farBefore) {
            const int64_t distance = context.songStart - absolute;
            // Rounded up to whole bars: with songStart 7680 and absolute -8000 the distance is
            // 15680, which gives 9.
            const int64_t bars = std::max<int64_t>(1, (distance + kPartBarTicks - 1) / kPartBarTicks);
            vocaloid.farBefore.append(localizedFormat(QStringLiteral("%@：曲の頭より約 %@ 小節前"),
                                                      label, QString::number(bars)));
            continue;
        }

        NoteEvent note(tick, clampToInt(scaledLength, 1, tickCeiling), pitch, 100, lyric);
        if (!replacements.isEmpty())
            vocaloid.addReplacedValue(note.id, note.tick,
                                      label + QStringLiteral("：") +
                                          replacements.join(QStringLiteral("・")));
        // Applies when chooseHeadBar moved the start into or before the pre-measure bars to make
        // room for such notes.
        if (absolute < context.songStart && context.headBar < context.preMeasure)
            vocaloid.addBefore(note);
        // Both values are unscaled file ticks counted from the part's start. A note starting
        // exactly at playTime is already outside, yet it is kept and only recorded.
        if (hasLength && position >= *playTime)
            vocaloid.addOutside(note);
        // The ids are used later, when parse calls applyBreaths on these findings after
        // normalising the track's notes.
        if (VocaloidFindings::isBreathSymbol(lyric))
            vocaloid.breathIDs.insert(note.id);
        readNoteAttributes(tree, element, note, findings, vocaloid);
        notes.append(note);
    }

    ControllerMap curves;
    for (const Tree::Index child : tree.element(part).children) {
        const QString &name = tree.element(child).name;
        // Selects one of two layouts: mCtrl with posTick and attr, or cc with t and v. Points
        // without a readable position, id or value are skipped without a notice.
        const bool longSpelling = name == QLatin1String("mCtrl");
        if (!longSpelling && name != QLatin1String("cc"))
            continue;
        const std::optional<double> position = strictDouble(childText(
            tree, child, {longSpelling ? QStringLiteral("posTick") : QStringLiteral("t")}));
        // Must come before the conversion to int64_t below, which is undefined for a double
        // outside the integer's range.
        if (!position || std::fabs(*position) > kPartTickLimit)
            continue;
        // Not raised to 0: a point before the first bar keeps a negative tick.
        const int64_t tick =
            absoluteTick(partStart, int64_t(std::round(*position)), context.scale) - context.offset;
        const QString valueName = longSpelling ? QStringLiteral("attr") : QStringLiteral("v");
        for (const Tree::Index valueElement : tree.element(child).children) {
            if (tree.element(valueElement).name != valueName)
                continue;
            const std::optional<QString> id = tree.attribute(valueElement, QStringLiteral("id"));
            if (!id)
                continue;
            const std::optional<int64_t> value = roundedValue(tree.stringValue(valueElement));
            if (!value)
                continue;
            // An id without an entry is used as its own name, so its points are still collected.
            const QString controller = longSpelling ? *id : controllerNames().value(*id, *id);
            curves[controller].append({tick, *value});
        }
    }
    // Runs after the note loop because the curves are handed over together with all the notes kept
    // from this part.
    findings.addVocaloidControllerCurves(curves, notes);
    return notes;
}

// Called by readPart for kept notes only, so dropped notes leave no attribute findings. It changes
// nothing in the note; everything goes into the two findings objects.
void VSQXParser::readNoteAttributes(const Tree &tree, Tree::Index noteElement,
                                    const NoteEvent &note, ImportFindings &findings,
                                    VocaloidFindings &vocaloid)
{
    const std::optional<int64_t> velocity =
        roundedValue(childText(tree, noteElement, partNames({"v", "velocity"})));
    // 64 counts as the plain value. A missing or unreadable velocity is passed over without a
    // finding.
    if (velocity && *velocity != 64)
        findings.addNoteParam(QStringLiteral("子音・立ち上がり"), note);

    for (const Tree::Index child : tree.element(noteElement).children) {
        const QString &name = tree.element(child).name;
        if (name == QLatin1String("p") || name == QLatin1String("phnms")) {
            // An absent lock attribute compares unequal to the text as well, so just phonemes
            // explicitly locked with 1 are recorded.
            if (tree.attribute(child, QStringLiteral("lock")) != QStringLiteral("1"))
                continue;
            const QString phonemes = tree.stringValue(child).trimmed();
            if (!phonemes.isEmpty())
                vocaloid.addPhoneme(note, phonemes, findings);
        } else if (name == QLatin1String("nStyle") || name == QLatin1String("noteStyle")) {
            for (const Tree::Index style : tree.element(child).children) {
                const QString &styleName = tree.element(style).name;
                const std::optional<QString> id = tree.attribute(style, QStringLiteral("id"));
                // Elements named seq or seqAttr are skipped whatever id they carry, as are styles
                // without an id.
                if (!id || styleName == QLatin1String("seq") ||
                    styleName == QLatin1String("seqAttr"))
                    continue;
                const std::optional<int64_t> value = roundedValue(tree.stringValue(style));
                // vibType is left out even when it differs from its default; vibrato is reported
                // through a vibLen other than 0.
                if (!value || isNoteStyleDefault(*id, *value) || *id == QLatin1String("vibType"))
                    continue;
                findings.addNoteParam(*id == QLatin1String("vibLen") ? QStringLiteral("ビブラート")
                                                                     : QStringLiteral("音の表情"),
                                      note);
            }
        }
    }
}

} // namespace orvel
