#include "base/unicode_text.h"

#include "base/text_memo.h"

#include <QStringDecoder>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace orvel {

namespace {

// A code point that always stands alone as a character: one that no
// grapheme rule joins to its neighbours. Lyrics are almost always made of
// such code points, so most texts never reach the break iterator.
bool standsAlone(char32_t c)
{
    // The scripts lyrics are written in, answered without asking ICU: ASCII
    // letters, digits and marks, kana letters with "ー" (the voicing marks
    // U+3099 and U+309A extend the kana before them and are left out), and
    // the common CJK ideographs.
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA)
        || c == 0x30FC || (c >= 0x4E00 && c <= 0x9FFF))
        return true;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) !=
        U_GCB_OTHER)
        return false;
    return !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

icu::BreakIterator *characterIterator()
{
    // Creating a break iterator loads rule data; keep one per thread.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return iterator.get();
}

} // namespace

std::u32string UnicodeText::scalars(const QString &text)
{
    std::u32string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, text.at(i + 1).unicode()));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

QString UnicodeText::fromScalars(const std::u32string &scalars)
{
    QString out;
    out.reserve(static_cast<qsizetype>(scalars.size()));
    for (const char32_t c : scalars)
        out.append(fromScalar(c));
    return out;
}

QString UnicodeText::fromScalar(char32_t scalar)
{
    if (scalar > 0xFFFF && scalar <= 0x10FFFF) {
        const QChar pair[2] = {QChar(QChar::highSurrogate(scalar)), QChar(QChar::lowSurrogate(scalar))};
        return QString(pair, 2);
    }
    return QString(QChar(static_cast<char16_t>(scalar)));
}

const QStringList UnicodeText::characters(const QString &text)
{
    thread_local TextMemo<QStringList> memo;
    return memo.get(text, splitIntoCharacters);
}

QStringList UnicodeText::splitIntoCharacters(const QString &text)
{
    QStringList out;
    const QList<qsizetype> ends = characterEnds(text);
    out.reserve(ends.size());
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

QList<qsizetype> UnicodeText::characterEnds(const QString &text)
{
    QList<qsizetype> ends;
    if (text.isEmpty())
        return ends;
    // One scalar per character: a pair is two units, anything else (a lone
    // surrogate too) one.
    const auto scalarEnds = [&text] {
        QList<qsizetype> out;
        out.reserve(text.size());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < n &&
                QChar::isLowSurrogate(text.at(i + 1).unicode()))
                ++i;
            out.append(i + 1);
        }
        return out;
    };
    bool simple = true;
    for (const char32_t c : scalars(text)) {
        if (!standsAlone(c)) {
            simple = false;
            break;
        }
    }
    if (simple)
        return scalarEnds();
    icu::BreakIterator *it = characterIterator();
    if (!it)
        return scalarEnds();
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar *>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
    it->setText(alias);
    it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next())
        ends.append(end);
    // The alias must not outlive this call.
    it->setText(icu::UnicodeString());
    return ends;
}

QString UnicodeText::leadingCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    // A character is at least one UTF-16 unit.
    if (text.size() <= count)
        return text;
    const qsizetype n = std::min<qsizetype>(text.size(), std::numeric_limits<int32_t>::max());
    qsizetype end = 0;
    if (icu::BreakIterator *it = characterIterator()) {
        // The iterator walks the text as it is asked: only the prefix is read.
        const icu::UnicodeString alias(false, reinterpret_cast<const UChar *>(text.utf16()),
                                       static_cast<int32_t>(n));
        it->setText(alias);
        it->first();
        for (qsizetype found = 0; found < count; ++found) {
            const int32_t next = it->next();
            if (next == icu::BreakIterator::DONE) {
                end = text.size();
                break;
            }
            end = next;
        }
        // The alias must not outlive this call.
        it->setText(icu::UnicodeString());
    } else {
        for (qsizetype found = 0; found < count && end < n; ++found) {
            const bool pair = QChar::isHighSurrogate(text.at(end).unicode()) && end + 1 < n &&
                              QChar::isLowSurrogate(text.at(end + 1).unicode());
            end += pair ? 2 : 1;
        }
    }
    return end >= text.size() ? text : text.left(end);
}

bool UnicodeText::isSingleScalar(const QString &character, char32_t scalar)
{
    return soleScalar(character) == scalar && scalar != 0;
}

char32_t UnicodeText::soleScalar(const QString &character)
{
    if (character.size() == 1)
        return character.at(0).unicode();
    if (character.size() == 2 && character.at(0).isHighSurrogate() &&
        character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(character.at(0), character.at(1));
    return 0;
}

bool UnicodeText::isWhitespaceOrNewline(char32_t scalar)
{
    if (scalar == 0x09 || (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85)
        return true;
    if (scalar < 0x20)
        return false;
    // Printable ASCII, kana and CJK ideographs, nearly every character of a
    // lyric, are never white space: no need to ask the character database.
    if ((scalar > 0x20 && scalar < 0x7F) || (scalar > 0x3000 && scalar < 0xA000))
        return false;
    const int8_t type = u_charType(static_cast<UChar32>(scalar));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR ||
           type == U_PARAGRAPH_SEPARATOR;
}

bool UnicodeText::isWhiteSpaceProperty(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE);
}

bool UnicodeText::isControlOrFormat(char32_t scalar)
{
    const int8_t type = u_charType(static_cast<UChar32>(scalar));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

bool UnicodeText::isNoncharacter(char32_t scalar)
{
    return (scalar >= 0xFDD0 && scalar <= 0xFDEF) ||
           (scalar <= 0x10FFFF && (scalar & 0xFFFE) == 0xFFFE);
}

bool UnicodeText::isXMLScalar(char32_t scalar)
{
    return scalar == 0x09 || scalar == 0x0A || scalar == 0x0D ||
           (scalar >= 0x20 && scalar <= 0xD7FF) || (scalar >= 0xE000 && scalar <= 0xFFFD) ||
           (scalar >= 0x10000 && scalar <= 0x10FFFF);
}

QString UnicodeText::withoutNonXMLScalars(const QString &text)
{
    const qsizetype n = text.size();
    QString kept;
    bool dropped = false;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text.at(i + 1).unicode());
            width = 2;
        }
        if (isXMLScalar(c)) {
            if (dropped)
                kept.append(QStringView(text).sliced(i, width));
        } else if (!dropped) {
            dropped = true;
            kept.reserve(n);
            kept.append(QStringView(text).first(i));
        }
        i += width - 1;
    }
    return dropped ? kept : text;
}

QString UnicodeText::trimmedOfWhitespace(const QString &text)
{
    return trimmed(text, isWhitespaceOrNewline);
}

QString UnicodeText::composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QString UnicodeText::fromUtf8Exactly(QByteArrayView utf8)
{
    // Nearly every text starts with anything but the mark: the usual
    // conversion, and the decoder that keeps the mark only for the rest.
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

} // namespace orvel
