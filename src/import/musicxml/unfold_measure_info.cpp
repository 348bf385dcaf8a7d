/*
 * Turns the raw text of one MusicXML measure into a record of the marks that steer playback,
 * without a full XML parse. analyze() cuts opening tags and words texts out of the measure as
 * views, then hands each to the method for its kind, which reads attributes by regular expression
 * or matches the wording. Flags are only ever set, not cleared, so a mark counts alike whether it
 * comes from a tag or from words. merge() folds the records of several parts at one position into
 * one. The views point into the caller's text, which must outlive them.
 */
#include "import/musicxml/unfold_measure_info.h"

#include "import/musicxml/musicxml_parser_state.h"

#include <QHash>
#include <QRegularExpression>

#include <limits>

namespace orvel {

namespace {

bool isBlankChar(QChar c)
{
    return c.isSpace();
}

// The <words> texts of a measure, raw (entities not decoded).
QList<QStringView> wordsTexts(QStringView text)
{
    QList<QStringView> texts;
    const QStringView open = u"<words";
    const QStringView close = u"</words>";
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(open, from);
        if (at < 0)
            break;
        from = at + open.size();
        // The name must end here, so a longer element name that begins with "words" is passed
        // over, and so is "<words/>", which has no text.
        if (from >= text.size() || !(isBlankChar(text[from]) || text[from] == u'>'))
            continue;
        const qsizetype tagEnd = text.indexOf(u'>', from);
        if (tagEnd < 0)
            break; // no later start can close its tag either
        const qsizetype textEnd = text.indexOf(u'<', tagEnd + 1);
        if (textEnd < 0)
            break;
        // Only plain text that runs straight into its own closing tag counts; an element holding a
        // child element or a comment gives nothing.
        if (text.sliced(textEnd).startsWith(close))
            texts.append(text.sliced(tagEnd + 1, textEnd - tagEnd - 1));
        from = std::max(from, tagEnd);
    }
    return texts;
}

bool onlyScalarsOf(const QString &trimmed, std::initializer_list<char32_t> glyphs)
{
    // Compared as whole code points, because U+1D10B and U+1D10C each take two UTF-16 units.
    // Spaces are passed over, so an empty string would return true; the caller rules that out
    // first.
    for (const char32_t scalar : trimmed.toUcs4()) {
        if (scalar != U' ' && std::find(glyphs.begin(), glyphs.end(), scalar) == glyphs.end())
            return false;
    }
    return true;
}

void readWords(QStringView raw, UnfoldMeasureInfo &info)
{
    using RE = QRegularExpression;
    // The jump patterns are anchored only at the start, so "D.C. al Fine" sets daCapo and "D.S. al
    // Coda" sets dalSegno. Fine, segno and coda must fill the whole text and To Coda must open it,
    // so neither phrase also sets fine or toCoda.
    static const RE daCapo(QStringLiteral(R"(^\s*(?:D\.?\s?C\b|Da\s+Capo))"),
                           RE::CaseInsensitiveOption);
    static const RE dalSegno(QStringLiteral(R"(^\s*(?:D\.?\s?S\b|Dal\s+Segno))"),
                             RE::CaseInsensitiveOption);
    static const RE toCoda(QStringLiteral(R"(^\s*(?:To|al)\s+Coda)"), RE::CaseInsensitiveOption);
    static const RE fine(QStringLiteral(R"(^\s*Fine\.?\s*$)"), RE::CaseInsensitiveOption);
    static const RE segno(QStringLiteral(R"(^\s*Segno\s*$)"), RE::CaseInsensitiveOption);
    static const RE coda(
        QStringLiteral(
            R"(^\s*[(\[]?\s*(?:[\x{1D10C}\x{E048}\x{E049}\x{2295}\x{25CE}]\s*)?Coda\s*(?:[0-9]+|I{1,3})?\s*[:：.]?\s*(?:[\x{1D10C}\x{E048}\x{E049}\x{2295}]\s*)?[)\]]?\s*$)"),
        RE::CaseInsensitiveOption);
    const QString text = raw.toString();
    info.daCapo = info.daCapo || daCapo.match(text).hasMatch();
    info.dalSegno = info.dalSegno || dalSegno.match(text).hasMatch();
    info.toCoda = info.toCoda || toCoda.match(text).hasMatch();
    info.fine = info.fine || fine.match(text).hasMatch();
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        if (onlyScalarsOf(trimmed, {0xE047, 0xE04A, 0xE04B, 0x1D10B}))
            info.segno = true;
        if (onlyScalarsOf(trimmed, {0xE048, 0xE049, 0x1D10C}))
            info.coda = true;
    }
    info.segno = info.segno || segno.match(text).hasMatch();
    info.coda = info.coda || coda.match(text).hasMatch();
}

// The numbers of a volta: maximal runs of numeric characters, each made of
// ASCII digits only ("1, 2" and "1.2." give 1 and 2; "1-3" gives 1 and 3).
QList<int64_t> endingNumbers(const QString &value)
{
    QList<int64_t> numbers;
    qsizetype i = 0;
    while (i < value.size()) {
        if (!value[i].isNumber()) {
            ++i;
            continue;
        }
        // A run is taken whole and dropped if any of it is not an ASCII digit: "2²" gives no
        // number rather than 2.
        qsizetype end = i;
        bool ascii = true;
        while (end < value.size() && value[end].isNumber()) {
            ascii = ascii && value[end] >= u'0' && value[end] <= u'9';
            ++end;
        }
        if (ascii) {
            bool ok = false;
            const qlonglong number = value.mid(i, end - i).toLongLong(&ok);
            // A run too long for 64 bits becomes the largest value instead of vanishing, so the
            // volta still has a number.
            numbers.append(ok ? number : std::numeric_limits<int64_t>::max());
        }
        i = end;
    }
    return numbers;
}

// A whole decimal number; one too long for any integer asks for as many
// passes as there can be.
std::optional<int64_t> wholeNumber(const QString &text)
{
    if (const std::optional<int64_t> value = integerValue(text))
        return value;
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).sliced(negative || text.startsWith(u'+') ? 1 : 0);
    // An empty string, a sign alone or any character other than a digit is no number; an overlong
    // run of digits goes on to the limit for its sign.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

} // namespace

QList<QStringView> UnfoldMeasureInfo::openingTags(QStringView element, QStringView text)
{
    QList<QStringView> tags;
    const QString open = u'<' + element.toString();
    qsizetype from = 0;
    qsizetype knownTagEnd = -1;
    while (true) {
        const qsizetype at = text.indexOf(open, from);
        if (at < 0)
            break;
        from = at + open.size();
        if (from >= text.size())
            break;
        const QChar next = text[from];
        // Keeps "<sounding-pitch>" from passing as "sound": only a blank, "/" or ">" may follow
        // the name.
        if (!(isBlankChar(next) || next == u'/' || next == u'>'))
            continue;
        if (knownTagEnd < from)
            knownTagEnd = text.indexOf(u'>', from);
        if (knownTagEnd < 0)
            break;
        tags.append(text.sliced(at, knownTagEnd - at + 1));
        from = knownTagEnd + 1;
    }
    return tags;
}

// The name must stand at the start or after a blank, so asking for "type" does not match
// "data-type". Each thread has its own map, so the insert needs no lock.
std::optional<QString> UnfoldMeasureInfo::attributeValue(QStringView attribute, QStringView tag)
{
    // A handful of attribute names, each compiled once per thread.
    thread_local QHash<QString, QRegularExpression> patterns;
    const QString name = attribute.toString();
    auto pattern = patterns.constFind(name);
    if (pattern == patterns.constEnd()) {
        pattern = patterns.insert(
            name,
            QRegularExpression(QStringLiteral(R"((?:^|\s))") + QRegularExpression::escape(name) +
                               QStringLiteral(R"re(\s*=\s*(?:"([^"]*)"|'([^']*)'))re")));
    }
    const QRegularExpressionMatch match = pattern->match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    // Group 1 holds a double-quoted value, group 2 a single-quoted one. An empty value comes back
    // as an empty string, which callers can tell from a missing attribute.
    return match.hasCaptured(1) ? match.captured(1) : match.captured(2);
}

void UnfoldMeasureInfo::addRepeatTag(QStringView tag)
{
    const std::optional<QString> direction = attributeValue(u"direction", tag);
    if (direction == u"forward") {
        forwardRepeat = true;
    } else if (direction == u"backward") {
        backwardRepeat = true;
        if (const auto written = attributeValue(u"times", tag)) {
            // Text that is no whole number leaves times as it was, 2 by default. Otherwise "0"
            // gives 1, "40" gives 16, and a number too long for 64 bits also gives 16.
            if (const std::optional<int64_t> value = wholeNumber(*written))
                times = std::clamp<int64_t>(*value, 1, 16);
        }
    }
}

void UnfoldMeasureInfo::addEndingTag(QStringView tag)
{
    const std::optional<QString> type = attributeValue(u"type", tag);
    if (type == u"start") {
        const QList<int64_t> numbers =
            endingNumbers(attributeValue(u"number", tag).value_or(QString()));
        // A start without a usable number opens no volta, and a second start in the same measure
        // replaces the numbers of the first.
        if (!numbers.isEmpty())
            endingStart = numbers;
    } else if (type == u"stop" || type == u"discontinue") {
        endingEnds = true;
    }
}

void UnfoldMeasureInfo::addSoundTag(QStringView tag)
{
    fine = fine || attributeValue(u"fine", tag).has_value();
    // This one counts only with the value "yes"; the other attributes count by being present,
    // whatever their value.
    daCapo = daCapo || attributeValue(u"dacapo", tag) == u"yes";
    dalSegno = dalSegno || attributeValue(u"dalsegno", tag).has_value();
    segno = segno || attributeValue(u"segno", tag).has_value();
    coda = coda || attributeValue(u"coda", tag).has_value();
    toCoda = toCoda || attributeValue(u"tocoda", tag).has_value();
}

void UnfoldMeasureInfo::addWords(QStringView raw)
{
    readWords(raw, *this);
}

UnfoldMeasureInfo UnfoldMeasureInfo::analyze(QStringView measure)
{
    UnfoldMeasureInfo info;
    for (const QStringView tag : openingTags(u"repeat", measure))
        info.addRepeatTag(tag);
    for (const QStringView tag : openingTags(u"ending", measure))
        info.addEndingTag(tag);
    for (const QStringView tag : openingTags(u"sound", measure))
        info.addSoundTag(tag);
    info.segno = info.segno || !openingTags(u"segno", measure).isEmpty();
    info.coda = info.coda || !openingTags(u"coda", measure).isEmpty();
    for (const QStringView words : wordsTexts(measure))
        info.addWords(words);
    return info;
}

UnfoldMeasureInfo UnfoldMeasureInfo::merge(const QList<UnfoldMeasureInfo> &infos)
{
    UnfoldMeasureInfo merged;
    std::optional<int64_t> times;
    for (const UnfoldMeasureInfo &info : infos) {
        merged.forwardRepeat = merged.forwardRepeat || info.forwardRepeat;
        merged.backwardRepeat = merged.backwardRepeat || info.backwardRepeat;
        // Only parts with a backward repeat have a say in the passes. If one part repeats with
        // times 1 and another has no repeat, the result is 1, not the other's default of 2.
        if (info.backwardRepeat)
            times = std::max(times.value_or(info.times), info.times);
        if (!merged.endingStart && info.endingStart)
            merged.endingStart = info.endingStart;
        merged.endingEnds = merged.endingEnds || info.endingEnds;
        merged.fine = merged.fine || info.fine;
        merged.daCapo = merged.daCapo || info.daCapo;
        merged.dalSegno = merged.dalSegno || info.dalSegno;
        merged.segno = merged.segno || info.segno;
        merged.coda = merged.coda || info.coda;
        merged.toCoda = merged.toCoda || info.toCoda;
    }
    merged.times = times.value_or(2);
    return merged;
}

} // namespace orvel
