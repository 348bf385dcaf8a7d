#include "import/midi/midi_lyric_decoder.h"

#include "base/recent_bytes.h"
#include "import/import_text.h"
#include "import/legacy_encoding.h"

#include <algorithm>

namespace orvel {

namespace {

bool isLegacyCandidate(const QByteArray &bytes)
{
    const bool hasHighByte =
        std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uint8_t(c) >= 0x80; });
    return hasHighByte && !decodeUtf8Strictly(bytes);
}

// Whether every scalar of the text is kept and no surrogate stands alone
// (which the scalar walk below reads as U+FFFD).
template <typename Keep> bool keepsAll(const QString &text, Keep keep)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t scalar = unit.unicode();
        if (unit.isSurrogate()) {
            if (!unit.isHighSurrogate() || i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            scalar = QChar::surrogateToUcs4(unit, text.at(++i));
        }
        if (!keep(scalar))
            return false;
    }
    return true;
}

template <typename Keep> QString keptScalars(const QString &text, Keep keep)
{
    // Nearly every lyric keeps all it has: shared, not rebuilt.
    if (keepsAll(text, keep))
        return text;
    QString out;
    for (char32_t scalar : text.toUcs4()) {
        if (keep(scalar))
            out.append(QString::fromUcs4(&scalar, 1));
    }
    return out;
}

qsizetype scalarCount(const QString &text)
{
    return text.toUcs4().size();
}

// A file-wide reading as EUC-JP holds when every candidate reads cleanly and
// the non-ASCII text is at least half kana: kanji-heavy "successes" are too
// often CP932 bytes that happen to form valid EUC-JP.
std::optional<QList<QString>> eucJpTrial(const QList<QByteArray> &strings,
                                         const QList<qsizetype> &candidates)
{
    QList<QString> decoded;
    QString nonASCII;
    for (qsizetype index : candidates) {
        const std::optional<QString> text =
            decodeStrictly(strings.at(index), LegacyEncoding::EucJp);
        if (!text || MIDILyricDecoder::looksGarbled(*text))
            return std::nullopt;
        nonASCII += MIDILyricDecoder::nonASCIIPart(*text);
        decoded.append(*text);
    }
    if (nonASCII.isEmpty())
        return std::nullopt;
    if (scalarCount(nonASCII) > 2 * scalarCount(MIDILyricDecoder::kanaPart(nonASCII)))
        return std::nullopt;
    return decoded;
}

} // namespace

MIDILyricDecoder::Decoded MIDILyricDecoder::decodeLyricBytes(const QList<QByteArray> &strings)
{
    Decoded result;
    result.texts.reserve(strings.size());
    QList<qsizetype> candidates;
    // A song's lyrics repeat. A string with the bytes of one decoded a
    // moment before takes that one's text and verdict: one shared text per
    // syllable, not a decoded copy per note, which every later pass would
    // read and copy.
    struct Seen {
        qsizetype index = -1;
        bool candidate = false;
    };
    RecentBytes<Seen> recent;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QByteArray &bytes = strings.at(i);
        Seen seen;
        if (const Seen *before = recent.find(bytes)) {
            seen = *before;
            result.texts.append(result.texts.at(seen.index));
        } else {
            result.texts.append(decodeJapaneseText(bytes));
            seen = {i, isLegacyCandidate(bytes)};
            recent.remember(bytes, seen);
        }
        if (seen.candidate)
            candidates.append(i);
    }
    if (candidates.isEmpty())
        return result;

    bool anyFailed = false;
    bool anyGarbled = false;
    for (qsizetype index : std::as_const(candidates)) {
        const std::optional<QString> &text = result.texts.at(index);
        if (!text)
            anyFailed = true;
        else if (looksGarbled(*text))
            anyGarbled = true;
    }
    if (!anyFailed && !anyGarbled)
        return result;

    if (const auto euc = eucJpTrial(strings, candidates)) {
        for (qsizetype k = 0; k < candidates.size(); ++k)
            result.texts[candidates.at(k)] = euc->at(k);
        return result;
    }
    for (qsizetype index : std::as_const(candidates)) {
        const std::optional<QString> &text = result.texts.at(index);
        if (text && (anyFailed || looksGarbled(*text)))
            result.unconfirmed.insert(index);
    }
    return result;
}

bool MIDILyricDecoder::looksGarbled(const QString &text)
{
    bool halfWidthKana = false;
    bool otherNonASCII = false;
    for (char32_t scalar : text.toUcs4()) {
        if (scalar >= 0xFF61 && scalar <= 0xFF65)
            return true;
        if (scalar >= 0xFF66 && scalar <= 0xFF9F) {
            halfWidthKana = true;
            continue;
        }
        if (scalar == 0x09 || scalar == 0x0A || scalar == 0x0D)
            continue;
        if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F))
            return true;
        if (scalar >= 0xA0)
            otherNonASCII = true;
    }
    return halfWidthKana && otherNonASCII;
}

QString MIDILyricDecoder::removingScalars(const QString &text, const QSet<char32_t> &scalars)
{
    return keptScalars(text, [&](char32_t scalar) { return !scalars.contains(scalar); });
}

QString MIDILyricDecoder::nonASCIIPart(const QString &text)
{
    return keptScalars(text, [](char32_t scalar) { return scalar >= 0x80; });
}

QString MIDILyricDecoder::kanaPart(const QString &text)
{
    return keptScalars(text, [](char32_t scalar) { return scalar >= 0x3040 && scalar <= 0x30FF; });
}

} // namespace orvel
