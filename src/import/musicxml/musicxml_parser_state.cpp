/*
 * Reads numbers from score text, converts pitches and note values, and keeps the timing and
 * per-note state of the walk. A length in the file is scaled to whole divs by divisionValue, and
 * tickForDiv later turns a div position into a song tick counted from the segment's start. Score
 * values can be arbitrarily large, so products and sums are checked and end in a limit or in no
 * value instead of overflowing. Two resets separate what belongs to one note from what lasts for a
 * whole part.
 */
#include "import/musicxml/musicxml_parser_state.h"

#include "base/checked_arithmetic.h"
#include "model/ticks.h"

#include <QRegularExpression>
#include <cmath>

namespace orvel {

int64_t roundedToInt64(double value)
{
    // Infinity gives 0 too; saturation applies to finite values beyond the 64-bit range.
    if (!std::isfinite(value))
        return 0;
    return saturatingDoubleToInt64(std::round(value));
}

// Accepts " 12 ", "1." and ".5"; rejects ".", "1e" and "12px". A caller has to expect infinity
// from a text such as "1e999".
std::optional<double> decimalNumber(const QString &text)
{
    // [+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? on the trimmed text;
    // read the way strtod reads, so a huge exponent gives infinity.
    QStringView trimmed(text);
    while (!trimmed.isEmpty() && trimmed.front().isSpace())
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    auto digit = [&](qsizetype i) {
        return i < trimmed.size() && trimmed[i] >= u'0' && trimmed[i] <= u'9';
    };
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    qsizetype whole = 0;
    while (digit(i)) {
        ++i;
        ++whole;
    }
    qsizetype fraction = 0;
    if (i < trimmed.size() && trimmed[i] == u'.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++fraction;
        }
    }
    // One digit on either side of the point is enough, but a lone sign or point is no number.
    if (whole == 0 && fraction == 0)
        return std::nullopt;
    if (i < trimmed.size() && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ++i;
        if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ++i;
        if (!digit(i))
            return std::nullopt;
        while (digit(i))
            ++i;
    }
    if (i != trimmed.size())
        return std::nullopt;
    // A whole number of up to 15 digits is exactly the double strtod reads.
    if (fraction == 0 && whole == trimmed.size() && whole <= 15) {
        // Having as many whole digits as characters rules out a sign, a point and an exponent, so
        // "120" builds up as 1, 12, 120 while "120." takes the slower way below.
        int64_t value = 0;
        for (qsizetype k = 0; k < whole; ++k)
            value = value * 10 + (trimmed[k].unicode() - u'0');
        return static_cast<double>(value);
    }
    // The stack buffer takes up to 63 characters and the closing zero. The checks above let
    // through ASCII characters alone, so narrowing them loses nothing.
    char ascii[64];
    if (trimmed.size() < qsizetype(sizeof ascii)) {
        for (qsizetype k = 0; k < trimmed.size(); ++k)
            ascii[k] = static_cast<char>(trimmed[k].unicode());
        ascii[trimmed.size()] = '\0';
        return std::strtod(ascii, nullptr);
    }
    const QByteArray latin = trimmed.toLatin1();
    return std::strtod(latin.constData(), nullptr);
}

std::optional<int64_t> integerValue(const QString &text)
{
    // ^[+-]?[0-9]+$, where $ also matches before a final line break.
    QStringView digits(text);
    // Takes off a single line break: "12\n" is read as 12, while "12\n\n" and " 12" give nothing.
    if (digits.endsWith(u'\n'))
        digits.chop(1);
    qsizetype i = 0;
    if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-'))
        ++i;
    if (i == digits.size())
        return std::nullopt;
    for (qsizetype k = i; k < digits.size(); ++k) {
        if (digits[k] < u'0' || digits[k] > u'9')
            return std::nullopt;
    }
    // What QString::toLongLong gives for such text: the value, or nothing
    // beyond the 64-bit range.
    const bool negative = digits[0] == u'-';
    uint64_t magnitude = 0;
    for (qsizetype k = i; k < digits.size(); ++k) {
        const uint64_t digit = digits[k].unicode() - u'0';
        // The first test keeps the multiplication by ten inside 64 bits, the second applies the
        // signed range. That range reaches one further below zero: "-9223372036854775808" is read,
        // but the same digits without the minus give nothing.
        if (magnitude > (uint64_t{1} << 63) / 10 ||
            magnitude * 10 + digit > (uint64_t{1} << 63) - (negative ? 0 : 1))
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negated while still unsigned, because 2^63 has no positive int64_t to negate.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

namespace {

// Semitones above C of a step letter; any other step text counts as C.
int64_t stepSemitones(const QString &step)
{
    // The match is on single capital letters, so "d" gives 0, just like an empty step.
    if (step.size() != 1)
        return 0;
    switch (step.front().unicode()) {
    case u'D':
        return 2;
    case u'E':
        return 4;
    case u'F':
        return 5;
    case u'G':
        return 7;
    case u'A':
        return 9;
    case u'B':
        return 11;
    default:
        return 0;
    }
}

} // namespace

int64_t midiPitch(const QString &step, int64_t octave, int64_t alter)
{
    // C4 gives 12 + 48 + 0 = 60, and A4 with alter -1 gives 12 + 48 + 9 - 1 = 68. Octave and alter
    // are limited before the sum so that extreme values cannot overflow it; the result is then
    // held to 0..127.
    const int64_t pitch = 12 + 12 * std::clamp<int64_t>(octave, -2, 12) + stepSemitones(step) +
                          std::clamp<int64_t>(alter, -12, 12);
    return std::clamp<int64_t>(pitch, 0, 127);
}

std::optional<double> beatUnitQuarters(const QString &typeName)
{
    static const QHash<QString, double> quarters = {
        {"maxima", 32},   {"long", 16},      {"breve", 8},        {"whole", 4},
        {"half", 2},      {"quarter", 1},    {"eighth", 0.5},     {"16th", 0.25},
        {"32nd", 0.125},  {"64th", 0.0625},  {"128th", 0.03125},  {"256th", 0.015625}};
    // Surrounding blanks are ignored but case counts. Dots are not part of the name, so a caller
    // has to apply them to the result.
    const auto found = quarters.constFind(typeName.trimmed());
    if (found == quarters.constEnd())
        return std::nullopt;
    return *found;
}

QString pitchLabel(int64_t pitch)
{
    static const char *const names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
    // The reverse of midiPitch: 60 becomes "C4" and 0 becomes "C-1". Black keys are spelled with
    // sharps, so a written D flat appears as C#.
    const int64_t p = std::clamp<int64_t>(pitch, 0, 127);
    return QString::fromLatin1(names[p % 12]) + QString::number(p / 12 - 1);
}

int64_t MusicXMLParserState::tickForDiv(int64_t position) const
{
    const int64_t resolution = ppq();
    // The position is already in ticks when divisions equal the ppq, and it is also taken as it is
    // when divisions are below 1.
    int64_t q = position;
    if (divisions != resolution && divisions >= 1) {
        if (const auto product = checkedMul(position, resolution)) {
            q = *product / divisions;
            // With ppq 480 and 64 divisions, position 1 is 7.5 ticks: quotient 7, remainder 32,
            // and 32 >= 64 - 32 rounds it to 8. Comparing with the difference avoids doubling the
            // remainder, which could overflow.
            const int64_t remainder = *product % divisions;
            // Half away from zero, in exact integer arithmetic.
            if (remainder != 0 && std::abs(remainder) >= divisions - std::abs(remainder))
                q += (*product < 0) ? -1 : 1;
        } else {
            // When the exact product does not fit, a double is precise enough for a position this
            // far out, and the result is held within the tick limits.
            const double exact = static_cast<double>(position) * static_cast<double>(resolution) /
                                 static_cast<double>(divisions);
            q = clampDoubleToInt64(exact, -tickCeiling, tickCeiling, 0);
        }
    }
    const auto sum = checkedAdd(segBaseTick, q);
    // On overflow the sign of q tells which end was passed. A sum that fits but lies before the
    // song start becomes 0.
    if (!sum)
        return q < 1 ? 0 : tickCeiling;
    return std::max<int64_t>(*sum, 0);
}

std::optional<int64_t> MusicXMLParserState::divisionValue(const QString &text) const
{
    const std::optional<double> number = decimalNumber(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // With unitScale 2, "1.5" becomes 3 divs, which is how decimal lengths stay whole. The bound
    // of 9e18 lies just under 2^63, so the cast below is defined.
    const double scaled = std::round(*number * static_cast<double>(unitScale));
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9e18)
        return std::nullopt;
    return static_cast<int64_t>(scaled);
}

bool MusicXMLParserState::durationFits(int64_t length) const
{
    if (divisions < 1)
        return true;
    // The length is judged in ticks, not divs, and may reach 2^31. A product that overflows counts
    // as too long.
    const auto product = checkedMul(length, ppq());
    if (!product)
        return false;
    return *product / divisions <= 2'147'483'648;
}

int64_t MusicXMLParserState::backupFloor() const
{
    if (segBaseTick < 1 || divisions < 1)
        return 0;
    const auto product = checkedMul(segBaseTick, divisions);
    if (!product)
        return kDivFloor;
    // The lowest div position that does not fall before the song start. With segBaseTick 1920, 2
    // divisions and ppq 480 it is -(3840 / 480) = -8, which tickForDiv maps to tick 0.
    return -(*product / std::max<int64_t>(ppq(), 1));
}

QString MusicXMLParserState::measureLabel() const
{
    if (!measureNumberText.isEmpty())
        return measureNumberText;
    // Without a number in the score, the label is the part's measure count plus one: "5" after
    // four measures.
    if (pi >= 0 && pi < parts.size())
        return QString::number(saturatingAdd(parts[pi].measureCount, 1));
    return QStringLiteral("1");
}

void MusicXMLParserState::ensurePart()
{
    // currentPart() indexes parts with pi, so pi must not be -1 there. The part made here is
    // registered under the empty ID.
    if (pi != -1)
        return;
    PartBuffer buffer;
    parts.append(buffer);
    pi = parts.size() - 1;
    partIndexByID.insert(QString(), pi);
}

void MusicXMLParserState::failOnce(MusicXMLError error)
{
    if (!parseError)
        parseError = std::move(error);
}

void MusicXMLParserState::resetCurrentNote()
{
    // The defaults describe a note that states nothing about itself: C4, velocity 100, voice 1,
    // staff 1. Open slurs, melismas and ties are left alone because they run across notes.
    isRest = isChord = isTieStart = isTieStop = false;
    pitchStep = QStringLiteral("C");
    pitchOctave = 4;
    pitchAlter = 0;
    noteMicroAlter.reset();
    pitchUnreadable.reset();
    noteDuration = 0;
    noteVelocity = 100;
    noteTypeName.clear();
    noteVoice = 1;
    noteStaff = 1;
    isGrace = graceSlash = false;
    graceStealPrev.reset();
    graceStealFollow.reset();
    graceMakeTime.reset();
    isCue = isUnpitched = false;
    noteFermata = noteBreathMark = noteCaesura = false;
    noteOrnaments.clear();
    noteGlides.clear();
    noteHeadName.reset();
    noteIPA.reset();
    noteLyrics.clear();
    currentLyric.reset();
    noteLyric.clear();
    noteExtendType.reset();
    noteSlurStart = noteSlurStop = false;
}

void MusicXMLParserState::resetForPart()
{
    // A part starts again at the beginning of the song in 4/4. Ties, graces and slurs left open
    // are dropped, or they would attach to notes of the next part.
    segBaseTick = posDiv = chordStartPosDiv = chordGraceShift = 0;
    tieMap.clear();
    pendingGraces.clear();
    melismaOpen = slurOpen = slurCarriesSyllable = false;
    transposeSemitones = 0;
    partTSNumerator = partTSDenominator = 4;
    partTSAnchor = 0;
    currentPass = 1;
}

} // namespace orvel
