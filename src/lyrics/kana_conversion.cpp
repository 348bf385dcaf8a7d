#include "lyrics/kana_conversion.h"

#include "base/text_memo.h"
#include "base/text_readers.h"
#include "base/unicode_text.h"
#include "lyrics/hiragana_reading_service.h"
#include "lyrics/kana_phoneme_table.h"

#include <algorithm>

namespace orvel {

namespace {

// Romaji spellings of the phoneme groups: the phonemes without spaces, in
// lower case ("ky a" is "kya"). The moraic nasal and the geminate are left
// out; the romaji reader has its own rules for "n" and doubled consonants.
const TextMap<QString> &romajiKeys()
{
    static const TextMap<QString> keys = [] {
        TextMap<QString> out;
        for (const auto &[phonemes, kana] : KanaPhonemeTable::phonemeToKanaTable()) {
            if (phonemes == QLatin1String("N") || phonemes == QLatin1String("cl"))
                continue;
            QString romaji = phonemes;
            romaji.remove(QLatin1Char(' '));
            out.insert(romaji.toLower(), kana);
        }
        return out;
    }();
    return keys;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isVowel(QChar c)
{
    return c == u'a' || c == u'i' || c == u'u' || c == u'e' || c == u'o';
}

} // namespace

std::optional<QString> KanaConversion::kanaFromPhonemes(const QString &lyric)
{
    QString text = UnicodeText::trimmedOfWhitespace(lyric);
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    const QStringList tokens = TextReaders::splitOnSpaceOrTab(text);
    if (tokens.isEmpty())
        return std::nullopt;
    const TextMap<QString> &reverse = KanaPhonemeTable::phonemeToKanaTable();
    QString result;
    qsizetype i = 0;
    while (i < tokens.size()) {
        bool matched = false;
        // Longest group first: "k w a" is くぁ, not "k" and わ.
        for (qsizetype length = std::min<qsizetype>(3, tokens.size() - i); length >= 1; --length) {
            const QString joined = tokens.mid(i, length).join(QLatin1Char(' '));
            // A geminate cannot open a lyric.
            if (joined == QLatin1String("cl") && result.isEmpty())
                return std::nullopt;
            if (const QString *kana = reverse.find(joined)) {
                result += *kana;
                i += length;
                matched = true;
                break;
            }
        }
        if (!matched)
            return std::nullopt;
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<QString> KanaConversion::kanaFromRomaji(const QString &lyric)
{
    const QString trimmed = UnicodeText::trimmedOfWhitespace(lyric);
    if (trimmed.isEmpty() || !std::all_of(trimmed.begin(), trimmed.end(), isAsciiLetter))
        return std::nullopt;
    const TextMap<QString> &keys = romajiKeys();
    const QString text = trimmed.toLower();
    const qsizetype n = text.size();
    QString result;
    qsizetype i = 0;
    while (i < n) {
        const QChar current = text.at(i);
        const bool hasNext = i + 1 < n;
        // A doubled consonant is a geminate: "tt" in kitte.
        if (hasNext && text.at(i + 1) == current && !isVowel(current) && current != u'n') {
            result += QStringLiteral("っ");
            ++i;
            continue;
        }
        bool matched = false;
        for (qsizetype length = std::min<qsizetype>(4, n - i); length >= 1; --length) {
            if (const QString *kana = keys.find(QStringView(text).mid(i, length))) {
                result += *kana;
                i += length;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (current == u'n' && (!hasNext || (!isVowel(text.at(i + 1)) && text.at(i + 1) != u'y'))) {
            result += QStringLiteral("ん");
            ++i;
            continue;
        }
        return std::nullopt;
    }
    return result;
}

QString KanaConversion::hiraganaReadingOfLyric(const QString &lyric)
{
    // The dictionary is fixed for the program's life, so a reading once
    // found stays right; a song repeats its few kanji lyrics many times.
    thread_local TextMemo<QString> memo;
    return memo.get(lyric, [](const QString &text) { return HiraganaReadingService::shared().readingOrSurface(text); });
}

} // namespace orvel
