#pragma once
// Scalar and grapheme-cluster views of a QString. A lyric is scanned either
// per Unicode scalar (code point) or per user-perceived character (extended
// grapheme cluster); the lyric rules say which, and this type supplies both.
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

    // Extended grapheme clusters, in order.
    static QStringList characters(const QString &text);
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
    // The XML 1.0 Char production.
    static bool isXMLScalar(char32_t scalar);

    // The text without leading and trailing whitespace-and-newline scalars.
    static QString trimmedOfWhitespace(const QString &text);
    // The text without leading and trailing scalars for which drop is true.
    template <typename Pred> static QString trimmed(const QString &text, Pred drop);

    // Canonical composition.
    static QString composed(const QString &text);
};

template <typename Pred> QString UnicodeText::trimmed(const QString &text, Pred drop)
{
    const std::u32string s = scalars(text);
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && drop(s[begin]))
        ++begin;
    while (end > begin && drop(s[end - 1]))
        --end;
    if (begin == 0 && end == s.size())
        return text;
    return fromScalars(s.substr(begin, end - begin));
}

} // namespace orvel
