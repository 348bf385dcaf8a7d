/*
 * Normalises lyric text and strips or converts what other editors and old spellings leave in it.
 * The functions keep no state between calls beyond constant sets and tables, and return new text
 * or an answer without changing their input. Most of the work is a single walk over scalars or
 * whole characters, with the character classes deciding what stays. strippingUTAUResidue leans on
 * hasUTAUStrengthSuffix, so strength marks are cut only where that test accepts the lyric.
 */
#include "lyrics/lyric_text.h"

#include "base/unicode_text.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/string_transform.h"

#include <unicode/uchar.h>

namespace orvel {

namespace {

const QString kStrong = QStringLiteral("強");
const QString kWeak = QStringLiteral("弱");
const QString kPercent = QStringLiteral("%");

bool isStrengthMark(const QString &character)
{
    return character == kStrong || character == kWeak;
}

// The range takes in the half-width punctuation from U+FF61 and the voicing marks U+FF9E and
// U+FF9F, so a kana and its mark both pass.
bool isHalfwidthKatakanaScalar(char32_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

// Pads to at least four digits: U+0007 gives "<U+0007>", while U+1FFFE keeps its five. The cast
// makes arg print a number.
QString hexLabel(char32_t scalar)
{
    return QStringLiteral("<U+%1>").arg(static_cast<uint>(scalar), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

bool LyricText::isLyricTrimCharacter(char32_t scalar)
{
    // U+200B and U+FEFF are named because Unicode does not class them as white space.
    return scalar == 0x200B || scalar == 0xFEFF || UnicodeText::isWhitespaceOrNewline(scalar);
}

const TextSet &LyricText::lyricRestWords()
{
    static const TextSet set = {
        QStringLiteral("r"),    QStringLiteral("R"),    QStringLiteral("rest"),
        QStringLiteral("Rest"), QStringLiteral("REST"), QStringLiteral("sil"),
        QStringLiteral("pau")};
    return set;
}

const TextSet &LyricText::lyricJoinMarks()
{
    // Look-alikes are separate code points and each needs its own entry: the wave dash "〜" and the
    // full-width tilde "～", or "'" and "’".
    static const TextSet set = {
        QStringLiteral("-"), QStringLiteral("+"),  QStringLiteral("+~"), QStringLiteral("+*"),
        QStringLiteral("~"), QStringLiteral("～"), QStringLiteral("〜"), QStringLiteral("_"),
        QStringLiteral("'"), QStringLiteral("’"),  QStringLiteral("－"), QStringLiteral("ｰ")};
    return set;
}

QString LyricText::normalizeLyricText(const QString &text)
{
    QString out = text;
    if (LyricCharacterClasses::containsCombiningMarks(out))
        out = UnicodeText::composed(out);
    if (LyricCharacterClasses::containsXMLInvalidCharacters(out))
        out = removingXMLInvalidCharacters(out);
    // Trimming comes last because dropping a scalar can bare a space: "か", a space and U+0001
    // first become "か ", then "か".
    return UnicodeText::trimmed(out, isLyricTrimCharacter);
}

QString LyricText::removingXMLInvalidCharacters(const QString &text)
{
    return UnicodeText::withoutNonXMLScalars(text);
}

QString LyricText::revealingInvisibleCharacters(const QString &text)
{
    if (!LyricCharacterClasses::containsInvisibleCharacters(text))
        return text;
    QString out;
    for (const char32_t c : UnicodeText::scalars(text)) {
        if (LyricCharacterClasses::isInvisibleScalar(c))
            out += hexLabel(c);
        else
            out += UnicodeText::fromScalar(c);
    }
    return out;
}

QString LyricText::removingWhitespace(const QString &text)
{
    std::u32string kept;
    for (const char32_t c : UnicodeText::scalars(text)) {
        if (!UnicodeText::isWhitespaceOrNewline(c))
            kept.push_back(c);
    }
    return UnicodeText::fromScalars(kept);
}

bool LyricText::hasUTAUStrengthSuffix(const QString &text)
{
    QString cleaned = UnicodeText::trimmedOfWhitespace(text);
    cleaned.remove(kPercent);
    const QStringList characters = UnicodeText::characters(cleaned);
    // Walks back over the closing strength marks; runStart ends as the number of characters before
    // them. "か強弱" gives 1.
    qsizetype runStart = characters.size();
    while (runStart > 0 && isStrengthMark(characters.at(runStart - 1)))
        --runStart;
    // No mark at the end, or nothing but marks: a lone "強" is a lyric, not a suffix. Empty text
    // also ends here.
    if (runStart == characters.size() || runStart == 0)
        return false;
    // Everything before the marks must be kana, which keeps a word such as "勉強" whole.
    for (qsizetype i = 0; i < runStart; ++i) {
        if (LyricCharacterClasses::containsNonKana(characters.at(i)))
            return false;
    }
    return true;
}

QString LyricText::strippingUTAUResidue(const QString &text)
{
    const QString trimmed = UnicodeText::trimmedOfWhitespace(text);
    if (trimmed == QLatin1String("R") || trimmed == QLatin1String("r"))
        return QString();
    // Percent signs go before the suffix test, so "か強 %" leaves "か強 " and the test can trim the
    // space. Without a suffix this text is returned with its outer spaces.
    QString withoutPercent = text;
    withoutPercent.remove(kPercent);
    if (!hasUTAUStrengthSuffix(withoutPercent))
        return withoutPercent;
    // The suffix test trimmed only its own copy; without trimming here, a trailing space would
    // hide the marks from the loop.
    QStringList characters = UnicodeText::characters(UnicodeText::trimmedOfWhitespace(withoutPercent));
    // The test has ensured that kana precede the marks, so the loop stops there: "か強弱" gives "か".
    while (!characters.isEmpty() && isStrengthMark(characters.last()))
        characters.removeLast();
    return characters.join(QString());
}

std::optional<QString> LyricText::modernizingKana(const QString &text)
{
    const TextMap<QString> &table = LyricCharacterClasses::obsoleteKanaTable();
    QString out;
    bool changed = false;
    for (const QString &character : UnicodeText::characters(text)) {
        if (const QString *modern = table.find(character)) {
            out += *modern;
            changed = true;
        } else {
            out += character;
        }
    }
    if (!changed)
        return std::nullopt;
    return out;
}

QString LyricText::fullWidthKana(const QString &text)
{
    QString out;
    QString run;
    // A run is converted in one call, which keeps a voicing mark with its kana: "ｶﾞ" becomes "ガ".
    // Text outside the runs is neither transformed nor composed.
    const auto flush = [&out, &run] {
        if (run.isEmpty())
            return;
        // The transform leaves a voicing mark as a combining mark after its
        // kana; composing makes it the one precomposed kana NEUTRINO reads.
        out += UnicodeText::composed(StringTransform::halfwidthToFullwidth(run));
        run.clear();
    };
    for (const QString &character : UnicodeText::characters(text)) {
        // One scalar outside the half-width range makes the whole character ordinary text.
        bool halfwidth = true;
        for (const char32_t c : UnicodeText::scalars(character))
            halfwidth = halfwidth && isHalfwidthKatakanaScalar(c);
        if (halfwidth) {
            run += character;
        } else {
            // The pending run must go out before this character, or the order of the text would
            // change.
            flush();
            out += character;
        }
    }
    // A run that reaches the end of the text has no later character to flush it.
    flush();
    return out;
}

bool LyricText::isPlainLyricScalar(char32_t scalar)
{
    if (UnicodeText::isControlOrFormat(scalar) || UnicodeText::isNoncharacter(scalar) ||
        !UnicodeText::isXMLScalar(scalar))
        return false;
    const auto c = static_cast<UChar32>(scalar);
    // This comes before the U+238D limit because some emoji lie below it: the watch U+231A is
    // rejected here.
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION))
        return false;
    // Keycap bases, "‼" and arrows carry the Emoji property but are ordinary
    // text; the pictographs from U+238D on are not.
    if (u_hasBinaryProperty(c, UCHAR_EMOJI))
        return scalar < 0x238D;
    return true;
}

QString LyricText::unsupportedKanaCharacters(const QString &text)
{
    const TextSet &set = LyricCharacterClasses::unreadableKanaCharacters();
    QString out;
    for (const QString &character : UnicodeText::characters(text)) {
        if (set.contains(character))
            out += character;
    }
    return out;
}

bool LyricText::containsLatinLettersOrDigits(const QString &text)
{
    for (const char32_t c : UnicodeText::scalars(text)) {
        // The hexadecimal ranges are the full-width digits, capitals and small letters. Accented
        // letters such as "é" do not count.
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
            (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
            (c >= 0xFF41 && c <= 0xFF5A))
            return true;
    }
    return false;
}

QString LyricText::enlargingSmallYaYuYo(const QString &text)
{
    static const TextMap<QString> large = {
        {QStringLiteral("ゃ"), QStringLiteral("や")}, {QStringLiteral("ゅ"), QStringLiteral("ゆ")},
        {QStringLiteral("ょ"), QStringLiteral("よ")}, {QStringLiteral("ャ"), QStringLiteral("ヤ")},
        {QStringLiteral("ュ"), QStringLiteral("ユ")}, {QStringLiteral("ョ"), QStringLiteral("ヨ")}};
    // The whole text is the key, so "きゃ" is not found and comes back as it is.
    return large.value(text, text);
}

} // namespace orvel
