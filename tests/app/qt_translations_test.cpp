#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using Lang = AppLanguage::Lang;

namespace {

// The text Qt gives its own Cancel buttons in the loaded language.
QString qtCancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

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
        EXPECT_EQ(qtCancelText(), QString::fromUtf8(c.cancel));
    }
}

// The interface shows Japanese on a desktop whose language it does not have
// (a C or French locale); Qt's dialogs say what the interface says, not the
// desktop's language.
TEST(QtTranslationsTest, QtsTextsFollowTheLanguageTheInterfaceShows)
{
    const struct {
        QStringList desktop;
        const char *cancel;
    } cases[] = {
        {{}, "キャンセル"},
        {{QStringLiteral("fr-FR"), QStringLiteral("fr")}, "キャンセル"},
        {{QStringLiteral("ko-KR")}, "취소"},
        {{QStringLiteral("en-US")}, "Cancel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cancel);
        QTemporaryDir dir;
        AppLanguage interface(
            std::make_shared<QSettings>(dir.filePath(QStringLiteral("Orvel.conf")), QSettings::IniFormat),
            [&c] { return c.desktop; });
        ASSERT_EQ(interface.language(), Lang::System);
        EXPECT_TRUE(installQtTranslations(interface));
        EXPECT_EQ(qtCancelText(), QString::fromUtf8(c.cancel));
    }
}

} // namespace
