// The lookups both VOCALOID readers share: element searches, numbers read
// from texts and JSON values, and the texts of notice places.
#include "import/vsqx/vsqx_parser.h"

#include "base/app_language.h"
#include "import/strict_numbers.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Largest magnitude the roundedNumber overloads accept, the bound itself included. It is compared
// before rounding, so the cast to int64_t cannot overflow.
constexpr double kTickLimit = 268'435'455.0;
constexpr double kWholeLimit = 1'000'000'000.0;

// Rounds half away from zero; only called on values already range-checked.
int64_t roundedInRange(double value)
{
    return int64_t(std::round(value));
}

// Lets a value through only if it has no fraction and lies within ±1,000,000,000, which keeps the
// callers' casts to int64_t exact. 480.0 passes, while 480.5, 2e9, NaN and infinity give nullopt.
std::optional<double> wholeValue(std::optional<double> value)
{
    if (!value || std::fabs(*value) > kWholeLimit || *value != std::trunc(*value))
        return std::nullopt;
    return value;
}

QString jsonNumberText(double value)
{
    // Whole numbers as plain digits ("12000"), others in their shortest form ("60.5").
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return placeNumberText(value);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Has a result for any double: NaN and infinities become tick 0, and finite values are rounded and
// then held within ±tickCeiling. 479.5 gives 480.
int64_t vocaloidRoundedTick(double value)
{
    if (!std::isfinite(value))
        return 0;
    return clampToInt(std::round(value), -tickCeiling, tickCeiling);
}

// Walks the subtree with an explicit stack, so depth costs no recursion; `start` itself is not
// reported. The last child pushed is visited first, so the result is not in document order:
// matching siblings A, B come back as B, A. Tree indices grow in document order, so a caller that
// depends on order can sort them.
QList<XmlElementTree::Index> VSQXParser::descendants(const XmlElementTree &tree,
                                                     XmlElementTree::Index start,
                                                     const QString &name)
{
    QList<XmlElementTree::Index> found;
    QList<XmlElementTree::Index> stack{start};
    while (!stack.isEmpty()) {
        const XmlElementTree::Index index = stack.takeLast();
        const XmlElementTree::Element &element = tree.element(index);
        if (index != start && element.name == name)
            found.append(index);
        stack.append(element.children);
    }
    return found;
}

// Looks at direct children only. The first match in document order wins, and the order of `names`
// gives no priority: for names a, b and children b, a the text of b is returned. A matching but
// empty element gives an empty string, not nullopt.
std::optional<QString> VSQXParser::childText(const XmlElementTree &tree,
                                             XmlElementTree::Index element,
                                             const QStringList &names)
{
    for (const XmlElementTree::Index child : tree.element(element).children) {
        if (names.contains(tree.element(child).name))
            return tree.stringValue(child);
    }
    return std::nullopt;
}

// Climbs the parent links until the root's parent of -1. The search begins at the parent, so a
// vsTrack element is not inside itself.
bool VSQXParser::isInsideTrack(const XmlElementTree &tree, XmlElementTree::Index element)
{
    for (XmlElementTree::Index up = tree.element(element).parent; up >= 0;
         up = tree.element(up).parent) {
        if (tree.element(up).name == QLatin1String("vsTrack"))
            return true;
    }
    return false;
}

// A number outside ±kTickLimit gives nullopt instead of being clamped as in vocaloidRoundedTick.
// Within it, 120.5 gives 121 and -120.5 gives -121.
std::optional<int64_t> VSQXParser::roundedNumber(const std::optional<QString> &text)
{
    const std::optional<double> value = strictDouble(text);
    if (!value || std::fabs(*value) > kTickLimit)
        return std::nullopt;
    return roundedInRange(*value);
}

// Refuses a fraction where roundedNumber would round it: 64.5 gives nullopt here and 65 there.
std::optional<int64_t> VSQXParser::wholeNumber(const std::optional<QString> &text)
{
    const std::optional<double> value = wholeValue(strictDouble(text));
    return value ? std::optional<int64_t>(int64_t(*value)) : std::nullopt;
}

// Takes a JSON number, or a string that strictDouble can read, so quoted numbers follow the same
// rules as XML texts. Booleans, null, arrays, objects and undefined give nullopt.
std::optional<double> VSQXParser::number(const QJsonValue &value)
{
    if (value.isString())
        return strictDouble(value.toString());
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    return std::nullopt;
}

std::optional<int64_t> VSQXParser::wholeNumber(const QJsonValue &value)
{
    const std::optional<double> whole = wholeValue(number(value));
    return whole ? std::optional<int64_t>(int64_t(*whole)) : std::nullopt;
}

std::optional<int64_t> VSQXParser::roundedNumber(const QJsonValue &value)
{
    const std::optional<double> read = number(value);
    if (!read || std::fabs(*read) > kTickLimit)
        return std::nullopt;
    return roundedInRange(*read);
}

// The result is never blank: "?" stands in for an empty or all-space string and for JSON kinds
// other than string and number.
QString VSQXParser::text(const QJsonValue &value)
{
    if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        return trimmed.isEmpty() ? QStringLiteral("?") : trimmed;
    }
    if (value.isDouble())
        return jsonNumberText(value.toDouble());
    return QStringLiteral("?");
}

// A missing text and a blank one look the same to the user: both show the localized "なし".
QString VSQXParser::displayText(const std::optional<QString> &text)
{
    const QString trimmed = text ? text->trimmed() : QString();
    if (trimmed.isEmpty())
        return AppLanguage::shared().localized(QStringLiteral("なし"));
    return shortPlaceText(trimmed);
}

QString VSQXParser::displayText(const QJsonValue &value)
{
    // Qt returns undefined for an absent key, so it is shown like a missing text. A null, boolean,
    // array or object is present but has no text here, and ends as "?".
    if (value.isUndefined())
        return displayText(std::optional<QString>());
    if (value.isString())
        return displayText(value.toString());
    if (value.isDouble())
        return displayText(jsonNumberText(value.toDouble()));
    return QStringLiteral("?");
}

QString VSQXParser::tempoLabel(double bpm)
{
    const QString prefix = QStringLiteral("♩=");
    if (!std::isfinite(bpm))
        return prefix + (std::isnan(bpm) ? QStringLiteral("?")
                                         : (bpm > 0 ? QStringLiteral("∞") : QStringLiteral("-∞")));
    // Written from the double itself, never through an integer, so a tempo
    // of any size has a text.
    if (std::fabs(bpm) >= 9.2e18)
        return prefix + QString::number(bpm, 'g', 6);
    double rounded = std::round(bpm * 100.0) / 100.0;
    // A tempo such as -0.001 rounds to negative zero, which compares equal to 0; the assignment
    // drops the sign.
    if (rounded == 0)
        rounded = 0; // no "-0"
    if (rounded == std::trunc(rounded))
        return prefix + QString::number(rounded, 'f', 0);
    return prefix + QString::number(rounded, 'f', 2);
}

// A pitch outside 0 to 127 takes the name of the nearest end, so 130 is labelled like 127.
QString VSQXParser::pitchLabel(int64_t pitch)
{
    NoteEvent note;
    note.pitch = std::clamp<int64_t>(pitch, 0, 127);
    return note.pitchName();
}

QString VSQXParser::noteLabel(const QString &lyric, int64_t pitch)
{
    const QString trimmed = lyric.trimmed();
    return trimmed.isEmpty() ? pitchLabel(pitch) : trimmed;
}

// Each side falls back on its own: a missing numerator over "4" gives "?/4".
QString VSQXParser::meterText(const std::optional<QString> &numerator,
                              const std::optional<QString> &denominator)
{
    auto side = [](const std::optional<QString> &text) {
        const QString trimmed = text ? text->trimmed() : QString();
        return trimmed.isEmpty() ? QStringLiteral("?") : trimmed;
    };
    return side(numerator) + QLatin1Char('/') + side(denominator);
}

// Call this once the document's tempo map is complete, since a finding without its own text is
// labelled with the tempo found in that map.
void appendTempoReplacedNotices(const QList<VocaloidTempoFinding> &findings,
                                MusicDocument &document)
{
    for (const VocaloidTempoFinding &finding : findings) {
        QString text;
        if (finding.text) {
            text = *finding.text;
        } else {
            // The last listed event at or before the finding's tick wins, so the map must be
            // sorted by tick. With 100 at tick 0 and 140 at tick 1920, a finding at tick 1000
            // shows 100. A finding ahead of the first event shows that event's tempo, and an empty
            // map gives 120.
            double inForce = document.tempoMap.isEmpty() ? 120.0 : document.tempoMap.first().bpm;
            for (const TempoEvent &event : std::as_const(document.tempoMap)) {
                if (event.tick <= finding.tick)
                    inForce = event.bpm;
            }
            text = finding.sourceText + QStringLiteral(" ⇒ ") + VSQXParser::tempoLabel(inForce);
        }
        addImportNotice(document, VocaloidNoticeKinds::vocaloidTempoReplaced(), std::nullopt,
                        std::nullopt, finding.tick, text, 1, {});
    }
}

} // namespace orvel
