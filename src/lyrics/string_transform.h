#pragma once
// The ICU string transforms the lyric toolkit uses. Building a transliterator
// compiles its rules, which is slow, so each is built once and shared.
#include <QString>

namespace orvel {

class StringTransform {
public:
    enum class Kind { HalfwidthToFullwidth, KatakanaToHiragana, LatinToHiragana };

    // The text through the transform, or the text unchanged when ICU cannot
    // provide it (the failure is logged once).
    static QString apply(Kind kind, const QString &text);

    static QString halfwidthToFullwidth(const QString &text)
    {
        return apply(Kind::HalfwidthToFullwidth, text);
    }
    static QString katakanaToHiragana(const QString &text)
    {
        return apply(Kind::KatakanaToHiragana, text);
    }
    static QString latinToHiragana(const QString &text)
    {
        return apply(Kind::LatinToHiragana, text);
    }
};

} // namespace orvel
