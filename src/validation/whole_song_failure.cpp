#include "validation/whole_song_failure.h"

#include "base/app_language.h"

#include <array>

namespace orvel {

namespace {

struct FailureTexts
{
    const char *explanation;
    const char *variant;
};

// In the order of WholeSongFailure; the variants are applied in this order.
constexpr std::array<FailureTexts, 6> kTexts{{
    {"NEUTRINO はこの歌詞を読めず、1音でもあると曲全体が失敗します。",
     "合成に使う時は、NEUTRINO はこの歌詞を読めないため、曲全体が歌えなくなります。"},
    {"「ー」は直前の音に続けて初めて読めます。間に休符があると（1 tick でも）、NEUTRINO は曲全体を歌いません。",
     "「ー」は直前の音に続けて初めて読めます。合成に使う時は、間に休符があると（1 tick でも）、NEUTRINO は曲全体を歌わなくなります。"},
    {"「ー」は直前の音の母音を伸ばします。直前の歌詞を NEUTRINO が読めないため、この「ー」も読めず、曲全体が歌えません。直前の歌詞を直すと、この「ー」も直ります。",
     "「ー」は直前の音の母音を伸ばします。合成に使う時は、直前の歌詞を NEUTRINO が読めないため、この「ー」も読めず、曲全体が歌えなくなります。直前の歌詞を直すと、この「ー」も直ります。"},
    {"「っ」だけの音で句を始めると、続く「ー」「っ」を NEUTRINO は読めず、曲全体が失敗します（2026-09-25 測定）。「っ」の前に母音のある音を置くか、この音を休符にしてください。",
     "合成に使う時は、「っ」だけの音で句を始めると、続く「ー」「っ」を NEUTRINO は読めず、曲全体が失敗します（2026-09-25 測定）。「っ」の前に母音のある音を置くか、この音を休符にしてください。"},
    {"NEUTRINO は1つの音符に音素を8個まで読めます。9個以上あると NEUTRINO が途中で止まり、曲全体が歌えません（2026-09-25 測定）。音節ごとに音符を分けてください。",
     "NEUTRINO は1つの音符に音素を8個まで読めます。合成に使う時は、9個以上あると NEUTRINO が途中で止まり、曲全体が歌えなくなります（2026-09-25 測定）。音節ごとに音符を分けてください。"},
    {"NEUTRINO はこの低さの音で止まり、曲全体が歌えません（2026-09-25 測定）。",
     "合成に使う時は、NEUTRINO はこの低さの音で止まり、曲全体が歌えなくなります（2026-09-25 測定）。"},
}};

// The texts as QStrings, converted once: softening rewrites every detail of
// a track that is not sung, which would otherwise convert all twelve texts
// for each issue.
struct FailureStrings
{
    std::array<QString, 6> explanations;
    std::array<QString, 6> variants;
};

const FailureStrings &strings()
{
    static const FailureStrings texts = [] {
        FailureStrings t;
        for (size_t i = 0; i < kTexts.size(); ++i) {
            t.explanations[i] = QString::fromUtf8(kTexts[i].explanation);
            t.variants[i] = QString::fromUtf8(kTexts[i].variant);
        }
        return t;
    }();
    return texts;
}

} // namespace

QString WholeSongFailureText::key(WholeSongFailure failure)
{
    return strings().explanations[static_cast<size_t>(failure)];
}

QString WholeSongFailureText::explanation(WholeSongFailure failure)
{
    return AppLanguage::shared().localized(key(failure));
}

QString WholeSongFailureText::variantKey(WholeSongFailure failure)
{
    return strings().variants[static_cast<size_t>(failure)];
}

QString WholeSongFailureText::synthesisExplanationVariant(const QString &text)
{
    const AppLanguage &language = AppLanguage::shared();
    QString result = text;
    const FailureStrings &texts = strings();
    for (size_t i = 0; i < kTexts.size(); ++i) {
        const QString from = language.localized(texts.explanations[i]);
        if (from.isEmpty() || !result.contains(from))
            continue;
        result.replace(from, language.localized(texts.variants[i]));
    }
    return result;
}

} // namespace orvel
