/*
 * Cuts texts into pieces at separator characters and reads whole decimal integers, keeping no text
 * or position between calls. The two named splitters only supply a fixed separator list; one
 * shared routine does the scanning, taking plain ASCII by code unit and asking UnicodeText for the
 * characters of other texts. A number that cannot be read comes back as an empty optional, so a
 * caller can tell it from a real 0.
 */
#include "base/text_readers.h"

#include "base/unicode_text.h"

namespace orvel {

namespace {

// A carriage return rules out the unit-by-unit path: "\r\n" has to stay one character, and taken
// by unit its line feed would match a "\n" separator.
bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c.unicode() == u'\r')
            return false;
    }
    return true;
}

} // namespace

QStringList TextReaders::splitOnCharacters(const QString &text, const QStringList &separators,
                                           qsizetype maxSplits, bool omittingEmpty)
{
    QStringList result;
    // Plain ASCII without carriage returns has one character per code unit.
    const QStringList characters = isPlainAscii(text)
                                       ? QStringList()
                                       : UnicodeText::characters(text);
    const bool perUnit = characters.isEmpty();
    const qsizetype count = perUnit ? text.size() : characters.size();
    const auto characterAt = [&](qsizetype i) {
        return perUnit ? QString(text.at(i)) : characters.at(i);
    };

    QString current;
    bool hasCurrent = false;
    const auto append = [&]() {
        if (!hasCurrent && omittingEmpty)
            return false;
        result.append(current);
        current.clear();
        hasCurrent = false;
        return true;
    };
    // With no split allowed the text comes back whole, separators included; an empty text gives
    // one empty piece, or none when empty pieces are omitted.
    if (maxSplits == 0 || count == 0) {
        if (count > 0)
            result.append(text);
        else if (!omittingEmpty)
            result.append(QString());
        return result;
    }
    qsizetype i = 0;
    for (; i < count; ++i) {
        const QString character = characterAt(i);
        if (separators.contains(character)) {
            const bool appended = append();
            // The limit counts stored pieces, and the separator just met is stepped over before
            // leaving. For "a|b|c" with a limit of 1, "a" is stored and the loop below gathers
            // "b|c".
            if (appended && result.size() == maxSplits) {
                ++i;
                break;
            }
            continue;
        }
        current += character;
        hasCurrent = true;
    }
    // Separators are ordinary text from here on, so "a||b" with a limit of 1 ends as "a" and "|b"
    // even when empty pieces are omitted.
    for (; i < count; ++i) {
        current += characterAt(i);
        hasCurrent = true;
    }
    if (hasCurrent || !omittingEmpty)
        result.append(current);
    return result;
}

QStringList TextReaders::splitOnBarOrNewline(const QString &text, qsizetype maxSplits,
                                             bool omittingEmpty)
{
    static const QStringList separators = {QStringLiteral("|"), QStringLiteral("\n")};
    return splitOnCharacters(text, separators, maxSplits, omittingEmpty);
}

QStringList TextReaders::splitOnSpaceOrTab(const QString &text, qsizetype maxSplits,
                                           bool omittingEmpty)
{
    static const QStringList separators = {QStringLiteral(" "), QStringLiteral("\t")};
    return splitOnCharacters(text, separators, maxSplits, omittingEmpty);
}

std::optional<int64_t> TextReaders::parseDecimalInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the sign so that the most negative value fits.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // The lowest value is reached as -922337203685477580 * 10 - 8; built as a positive number
        // first, its last digit would overflow.
        if (__builtin_mul_overflow(value, int64_t{10}, &value))
            return std::nullopt;
        if (negative ? __builtin_sub_overflow(value, int64_t{digit}, &value)
                     : __builtin_add_overflow(value, int64_t{digit}, &value))
            return std::nullopt;
    }
    return value;
}

} // namespace orvel
