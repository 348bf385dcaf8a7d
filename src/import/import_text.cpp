/*
 * Turns the bytes and strings found in imported files into decoded text, numbers, lyric pieces and
 * short display strings. Decoding is strict: one unreadable byte sequence makes the whole text
 * fail instead of leaving replacement characters in it. Character counts and cuts follow ICU's
 * cluster boundaries and fall back to UTF-16 units when no iterator can be opened.
 */
#include "import/import_text.h"

#include "import/strict_numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>

namespace orvel {

namespace {

bool isHorizontalSpace(QChar c)
{
    // Separator_Space takes in the ideographic and no-break spaces but no line ends, which
    // trimming must leave in place.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Visits code points, so a surrogate pair arrives as one value.
template <typename Visit>
void forEachScalar(const QString &text, Visit visit)
{
    for (char32_t scalar : text.toUcs4())
        visit(scalar);
}

// Full-width ASCII (U+FF01...U+FF5E) and the ideographic space to ASCII.
QString halfWidthASCII(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // The two blocks lie 0xFEE0 apart: U+FF11 becomes 0x31, the digit 1.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

// An inclusive run of codes whose characters are consecutive too. A run must break where the trail
// byte jumps, as from 0x7E to 0xA1, or the offset would pick the wrong kana.
struct KanaRow {
    uint16_t first;
    uint16_t last;
    char16_t firstCharacter;
};

constexpr KanaRow kBig5KanaRows[] = {
    {0xC6A1, 0xC6A1, 0x30FE}, {0xC6A2, 0xC6A3, 0x309D}, {0xC6A5, 0xC6F7, 0x3041},
    {0xC6F8, 0xC6FE, 0x30A1}, {0xC740, 0xC77E, 0x30A8}, {0xC7A1, 0xC7B0, 0x30E7},
};

std::optional<char16_t> big5Kana(uint16_t code)
{
    for (const KanaRow &row : kBig5KanaRows) {
        // 0xC6A7 lies 2 past 0xC6A5, so it gives U+3041 + 2 = U+3043.
        if (code >= row.first && code <= row.last)
            return char16_t(row.firstCharacter + (code - row.first));
    }
    return std::nullopt;
}

// The iterator reads from `us` without copying it, so the caller must keep that string alive and
// unchanged as long as the iterator. Boundaries are UTF-16 offsets, usable directly on the
// QString.
std::unique_ptr<icu::BreakIterator> characterIterator(const QString &text, icu::UnicodeString &us)
{
    us = icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return nullptr;
    it->setText(us);
    return it;
}

} // namespace

std::optional<QString> decodeJapaneseText(QByteArrayView bytes)
{
    // UTF-8 goes first because Shift_JIS text seldom passes as UTF-8, while UTF-8 bytes can decode
    // as wrong characters in the other two.
    if (auto text = decodeUtf8Strictly(bytes))
        return text;
    if (auto text = decodeStrictly(bytes, LegacyEncoding::Cp932))
        return text;
    return decodeStrictly(bytes, LegacyEncoding::ShiftJis);
}

std::optional<QString> decodeBig5WithKana(QByteArrayView bytes, LegacyEncoding encoding)
{
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b0 = uint8_t(bytes[i]);
        if (b0 < 0x80) {
            out.append(QChar(b0));
            ++i;
            continue;
        }
        // A lead byte with nothing after it fails the whole text.
        if (i + 1 >= bytes.size())
            return std::nullopt;
        const auto code = uint16_t(b0 << 8 | uint8_t(bytes[i + 1]));
        if (const auto kana = big5Kana(code)) {
            out.append(QChar(*kana));
        } else {
            // Each pair is decoded alone, so the encoding must read two bytes as a complete
            // character.
            const auto pair = decodeStrictly(bytes.sliced(i, 2), encoding);
            if (!pair)
                return std::nullopt;
            out.append(*pair);
        }
        i += 2;
    }
    return out;
}

std::optional<double> parseImportedNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString t = trimmedOfSpaces(*text);
    if (t.isEmpty())
        return std::nullopt;
    // The patterns below know only ASCII, so full-width digits, signs and commas must be converted
    // before they run.
    if (containsFullWidthASCII(t))
        t = halfWidthASCII(t);
    if (const auto integer = parseDecimalInt64(t))
        return double(*integer);
    static const QRegularExpression thousands(
        QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]+)?$"));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    // Commas count as grouping when three digits follow each one: "1,234" gives 1234, "1,5" gives
    // 1.5, and "1,2,3" turns into "1.2.3", which the next pattern rejects.
    if (thousands.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    else
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return parseCLocaleDouble(t);
}

bool containsNonASCII(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
}

bool containsFullWidthASCII(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E; });
}

QString kanaScalarsOnly(const QString &text)
{
    QString out;
    // These kana fit in one UTF-16 unit, and surrogates fall outside the range. So does the
    // long-vowel mark U+30FC, which is dropped.
    for (QChar c : text) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x30FA)
            out.append(c);
    }
    return out;
}

bool containsNonMarkCharacter(const QString &text)
{
    static const QString marks = QStringLiteral("強弱↑↓←→＃♯♭％＿");
    bool found = false;
    forEachScalar(text, [&](char32_t s) {
        // Checked first because 0x27 lies inside the ASCII mark range below. The return ends this
        // visit only; the scan goes on.
        if (s == U'\'' || s == 0x2019) {
            found = true;
            return;
        }
        // The 0xFFFF guard keeps the cast from truncating: U+25F37 would otherwise pass as U+5F37,
        // 強. A plain space is no mark, and empty text gives false.
        const bool mark = (s >= 0x21 && s <= 0x7E) || (s >= 0xFF10 && s <= 0xFF19) ||
                          (s >= 0xFF21 && s <= 0xFF3A) || (s >= 0xFF41 && s <= 0xFF5A) ||
                          (s <= 0xFFFF && marks.contains(QChar(char16_t(s))));
        if (!mark)
            found = true;
    });
    return found;
}

QStringList hiraganaScalars(const QString &text)
{
    QStringList out;
    forEachScalar(text, [&](char32_t s) {
        // Katakana sit 0x60 above their hiragana: U+30AB becomes U+304B. The long-vowel mark stays
        // as it is.
        if (s >= 0x30A1 && s <= 0x30F6)
            s -= 0x60;
        out.append(QString::fromUcs4(&s, 1));
    });
    return out;
}

QStringList splitListText(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<std::pair<QString, QString>> splitPhoneticHint(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.endsWith(QLatin1Char(']')))
        return std::nullopt;
    // The first bracket splits the text, so "a[b][c]" gives "a" and "b][c". Position 0 is refused
    // along with -1, since a hint needs a lyric before it.
    const qsizetype open = t.indexOf(QLatin1Char('['));
    if (open <= 0)
        return std::nullopt;
    const QString lyric = trimmedOfSpaces(t.left(open));
    if (lyric.isEmpty())
        return std::nullopt;
    // "read[r iy d]" has 12 units and its bracket at 4, so 12 - 4 - 2 = 6 units are taken from 5.
    // "a[]" gives an empty hint.
    return std::make_pair(lyric, t.mid(open + 1, t.size() - open - 2));
}

QString shortenedText(const QString &text)
{
    const QString t = trimmedOfSpaces(text);
    // A character takes at least one UTF-16 unit: short texts need no
    // grapheme count.
    if (t.size() <= 12 || graphemeCount(t) <= 12)
        return t;
    // Eleven characters and the ellipsis make 12, the longest length returned whole.
    return firstGraphemes(t, 11) + QChar(0x2026);
}

QStringList splitAtSpacesAndTabs(const QString &text)
{
    // Called for every lyric of a UTAU file: a plain scan, no expression.
    QStringList pieces;
    qsizetype start = 0;
    // The pass at i == size acts as a closing separator that adds the last piece. Ideographic
    // spaces do not split here, though trimmedOfSpaces removes them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u' ' && text[i] != u'\t')
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start));
        start = i + 1;
    }
    return pieces;
}

QString trimmedOfSpaces(const QString &text)
{
    const QStringView trimmed = trimmedOfSpaces(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// The result points into the caller's characters, which must outlive it.
QStringView trimmedOfSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

qsizetype graphemeCount(const QString &text)
{
    icu::UnicodeString us;
    auto it = characterIterator(text, us);
    if (!it)
        return text.size();
    qsizetype count = 0;
    // Each next() gives the end of one cluster; empty text yields DONE at once and counts 0.
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
        ++count;
    return count;
}

QString firstGraphemes(const QString &text, qsizetype count)
{
    icu::UnicodeString us;
    auto it = characterIterator(text, us);
    if (!it)
        return text.left(count);
    int32_t boundary = 0;
    for (qsizetype n = 0; n < count; ++n) {
        const int32_t next = it->next();
        // Keeps the last boundary reached, so a text with fewer clusters comes back whole.
        if (next == icu::BreakIterator::DONE)
            break;
        boundary = next;
    }
    return text.left(boundary);
}

QString compactNumberText(double value)
{
    // The test looks at the value before rounding: 119.999 prints as "120.00", not "120".
    if (std::isfinite(value) && value != std::trunc(value))
        return QString::asprintf("%.2f", value);
    return QString::asprintf("%.0f", value);
}

} // namespace orvel
