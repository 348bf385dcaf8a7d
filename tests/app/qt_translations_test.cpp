#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

using namespace orvel;
using Lang = AppLanguage::Lang;

namespace {

// Qt's own texts are loaded by locale, so each override must name the
// language (and for Chinese the simplified script) Qt will look for.
TEST(QtTranslationsTest, EachChoiceNamesTheLocaleQtLoads)
{
    const struct {
        Lang choice;
        const char *code;
        QLocale::Language language;
        QLocale::Script script;
    } cases[] = {
        {Lang::Ja, "ja", QLocale::Japanese, QLocale::JapaneseScript},
        {Lang::En, "en", QLocale::English, QLocale::LatinScript},
        {Lang::Zh, "zh-Hans", QLocale::Chinese, QLocale::SimplifiedHanScript},
        {Lang::Ko, "ko", QLocale::Korean, QLocale::KoreanScript},
    };
    for (const auto &c : cases) {
        const auto code = qtLanguageOverride(c.choice);
        ASSERT_TRUE(code.has_value()) << c.code;
        EXPECT_EQ(*code, QString::fromLatin1(c.code));
        const QLocale locale(*code);
        EXPECT_EQ(locale.language(), c.language) << c.code;
        EXPECT_EQ(locale.script(), c.script) << c.code;
    }
    EXPECT_FALSE(qtLanguageOverride(Lang::System).has_value());
}

TEST(QtTranslationsTest, EnglishNeedsNoTranslation)
{
    EXPECT_TRUE(installQtTranslations(Lang::En));
}

// Qt's translations are installed with the program (Debian's
// qt6-translations-l10n), so each interface language finds its own.
TEST(QtTranslationsTest, EachInterfaceLanguageFindsQtsOwnTexts)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const struct {
        Lang choice;
        const char *cancel;
    } cases[] = {
        {Lang::Ja, "キャンセル"},
        {Lang::Zh, "取消"},
        {Lang::Ko, "취소"},
        {Lang::En, "Cancel"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(installQtTranslations(c.choice)) << c.cancel;
        EXPECT_EQ(cancel(), QString::fromUtf8(c.cancel));
    }
}

} // namespace
