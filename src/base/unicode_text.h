#pragma once
// Scalar and grapheme-cluster views of a QString. A lyric is scanned either
// per Unicode scalar (code point) or per user-perceived character (extended
// grapheme cluster); the lyric rules say which, and this type supplies both.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <string>

namespace orvel {

class UnicodeText {
public:
    // The text's scalars in order. A lone surrogate code unit (possible in a
    // QString, never in well-formed text) is passed on as its own value, so
    // the XML checks see it as invalid and the cleaners drop it.
    static std::u32string scalars(const QString &text);
    static QString fromScalars(const std::u32string &scalars);
    static QString fromScalar(char32_t scalar);

    // Extended grapheme clusters, in order (remembered per thread for short
    // texts, see TextMemo). Const, so that a loop over the answer reads the
    // list shared with the memory instead of detaching a copy of it.
    static const QStringList characters(const QString &text);
    // The same, always computed.
    static QStringList splitIntoCharacters(const QString &text);
    // Where each of those characters ends, in UTF-16 units: a walk over the
    // characters of a long text that copies none of them.
    static QList<qsizetype> characterEnds(const QString &text);
    // The first `count` characters of the text (all of it when it has no
    // more), reading only as far as they go: a text of millions of
    // characters costs no more than a short one.
    static QString leadingCharacters(const QString &text, qsizetype count);
    // True when the text is exactly one scalar equal to the given one.
    static bool isSingleScalar(const QString &character, char32_t scalar);
    // The scalar of a one-scalar text; 0 otherwise.
    static char32_t soleScalar(const QString &character);

    // Tab, line feed to carriage return, U+0085 and the separators (Zs, Zl, Zp).
    static bool isWhitespaceOrNewline(char32_t scalar);
    // The White_Space property that decides whether a character is white space.
    static bool isWhiteSpaceProperty(char32_t scalar);
    // Control characters in the wide sense: general categories Cc and Cf.
    static bool isControlOrFormat(char32_t scalar);
    static bool isNoncharacter(char32_t scalar);
    // The XML 1.0 Char production: what a song file, a score for NEUTRINO
    // and every reader keep. A lone surrogate is no scalar and fails it.
    static bool isXMLScalar(char32_t scalar);
    // The text without what fails it; the text itself when nothing does.
    static QString withoutNonXMLScalars(const QString &text);

    // The text without leading and trailing whitespace-and-newline scalars.
    static QString trimmedOfWhitespace(const QString &text);
    // The text without leading and trailing scalars for which drop is true.
    template <typename Pred> static QString trimmed(const QString &text, Pred drop);

    // Canonical composition.
    static QString composed(const QString &text);

    // The text UTF-8 bytes hold, every character kept: QString::fromUtf8
    // takes a U+FEFF at the start for a byte-order mark and drops it, but at
    // the start of a string's text, or of a piece of one, it is a character
    // of the text. Invalid bytes become U+FFFD as with QString::fromUtf8.
    static QString fromUtf8Exactly(QByteArrayView utf8);
};

template <typename Pred> QString UnicodeText::trimmed(const QString &text, Pred drop)
{
    // Walks the UTF-16 units from both ends (a pair counts as one scalar, a
    // lone surrogate as its own value), so an untrimmed text is returned as
    // it is without being copied: lyrics are trimmed many times per check.
    const qsizetype n = text.size();
    qsizetype begin = 0;
    while (begin < n) {
        char32_t c = text.at(begin).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && begin + 1 < n && text.at(begin + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text.at(begin + 1).unicode());
            width = 2;
        }
        if (!drop(c))
            break;
        begin += width;
    }
    qsizetype end = n;
    while (end > begin) {
        char32_t c = text.at(end - 1).unicode();
        qsizetype width = 1;
        if (QChar::isLowSurrogate(c) && end - 2 >= begin && text.at(end - 2).isHighSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(end - 2).unicode(), static_cast<char16_t>(c));
            width = 2;
        }
        if (!drop(c))
            break;
        end -= width;
    }
    if (begin == 0 && end == n)
        return text;
    return text.mid(begin, end - begin);
}

} // namespace orvel
