/*
 * Checks the catalogue that answers a Japanese source text in a requested language. One paragraph
 * is asked for in Japanese and in three other languages, and then two texts that must come back as
 * they went in.
 */
#include "help/system_language_strings.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(SystemLanguageStringsTest, TheCatalogueIsSeparateFromTheAppTable)
{
    const QString paragraph = QStringLiteral(
        "本アプリは、別途配布されている AI 歌声合成エンジン NEUTRINO を使用します。"
        "公式サイトから NEUTRINO をダウンロード・展開した上で、その場所を指定してください。");
    EXPECT_EQ(SystemLanguageStrings::text(paragraph, AppLanguage::Lang::Ja), paragraph);
    for (const AppLanguage::Lang lang :
         {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        const QString shown = SystemLanguageStrings::text(paragraph, lang);
        EXPECT_NE(shown, paragraph);
        EXPECT_TRUE(shown.contains(QStringLiteral("NEUTRINO")));
        // The app's own table knows nothing of it.
        EXPECT_EQ(AppLanguage::shared().localized(paragraph), paragraph);
    }
    EXPECT_EQ(SystemLanguageStrings::text(QStringLiteral("studio-neutrino.com"), AppLanguage::Lang::En),
              QStringLiteral("studio-neutrino.com"));
    // A text the catalogue does not hold comes back as its own source, so a caller has something
    // to show.
    EXPECT_EQ(SystemLanguageStrings::text(QStringLiteral("未知の文"), AppLanguage::Lang::En),
              QStringLiteral("未知の文"));
}

} // namespace
} // namespace orvel
