/*
 * Checks how AppLanguage picks a language, stores the choice and looks up texts in it. The object
 * is built on a settings store and a callback that returns the system's preferred languages, so a
 * test controls both. A choice of System is resolved through that callback, while any other choice
 * is used directly. Lookups take the Japanese text as key and follow the language shown at that
 * moment. To check what was really stored, the tests read the settings again through reread() and
 * don't ask the object.
 */
#include "base/app_language.h"

#include "settings_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using Lang = AppLanguage::Lang;

namespace {

class AppLanguageTest : public orvel::testing::SettingsFixture {
protected:
    // The list is captured by value, because the callback lives on inside the AppLanguage after
    // this call returns. The settings object is kept in m_defaults so that a test can change the
    // store behind the language object's back.
    std::unique_ptr<AppLanguage> makeLanguage(QStringList preferred = {QStringLiteral("ja-JP")})
    {
        m_defaults = freshDefaults();
        return std::make_unique<AppLanguage>(m_defaults, [preferred] { return preferred; });
    }

    std::unique_ptr<AppLanguage> makeLanguageStoring(const QString &stored)
    {
        // The value is stored before the object is built, since the tests look at the choice it
        // starts with. makeLanguage opens the settings anew and still finds it.
        freshDefaults()->setValue(QLatin1String(AppLanguage::kSettingsKey), stored);
        return makeLanguage();
    }

    std::shared_ptr<QSettings> m_defaults;
};

TEST_F(AppLanguageTest, ResolvesTheSystemChoiceFromThePreferredLanguages)
{
    // The list is searched in order, so Korean wins over English when it comes first. Region,
    // script, separator and letter case don't matter: zh-Hant-TW and zh_HK both give Zh, and EN-GB
    // gives En. A list without a match, or an empty one, gives Japanese.
    const struct {
        QStringList preferred;
        Lang expected;
    } cases[] = {
        {{"fr-CA", "ko-KR", "en-US"}, Lang::Ko},
        {{"zh-Hant-TW", "en"}, Lang::Zh},
        {{"zh_HK"}, Lang::Zh},
        {{"EN-GB", "ja"}, Lang::En},
        {{"de-DE"}, Lang::Ja},
        {{}, Lang::Ja},
        {{"jv", "ko"}, Lang::Ko}, // an entry that matches none is skipped
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppLanguage::resolve(Lang::System, c.preferred), c.expected)
            << c.preferred.join(u',').toStdString();
}

TEST_F(AppLanguageTest, AChosenLanguageIgnoresThePreferredLanguages)
{
    // The preferred list would resolve to Korean, so the other three results can only come from
    // the choice itself.
    for (Lang lang : {Lang::Ja, Lang::En, Lang::Zh, Lang::Ko})
        EXPECT_EQ(AppLanguage::resolve(lang, {QStringLiteral("ko-KR")}), lang);
    auto language = makeLanguage({QStringLiteral("en-US")});
    EXPECT_EQ(language->resolved(), Lang::En);
    language->setLanguage(Lang::Zh);
    EXPECT_EQ(language->resolved(), Lang::Zh);
}

TEST_F(AppLanguageTest, ReadsTheStoredChoiceAndTakesAnythingElseAsSystem)
{
    // Stored values must match exactly. zh-Hans and EN would be understood as preferred languages,
    // but as stored values they count as System.
    const struct {
        const char *stored;
        Lang expected;
    } cases[] = {
        {"system", Lang::System}, {"ja", Lang::Ja},         {"en", Lang::En},
        {"zh", Lang::Zh},         {"ko", Lang::Ko},         {"zh-Hans", Lang::System},
        {"EN", Lang::System},     {"", Lang::System},
    };
    for (const auto &c : cases) {
        auto language = makeLanguageStoring(QString::fromUtf8(c.stored));
        EXPECT_EQ(language->language(), c.expected) << c.stored;
        // An unknown value is kept until the user chooses again.
        EXPECT_EQ(reread().value(QLatin1String(AppLanguage::kSettingsKey)).toString(),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(AppLanguageTest, NothingIsStoredUntilTheUserChooses)
{
    auto language = makeLanguage();
    EXPECT_EQ(language->language(), Lang::System);
    // Building the object must not write its default back into the settings.
    EXPECT_FALSE(reread().contains(QLatin1String(AppLanguage::kSettingsKey)));
}

TEST_F(AppLanguageTest, EveryChoiceIsStoredButOnlyAChangeIsAnnounced)
{
    auto language = makeLanguage();
    QSignalSpy changes(language.get(), &AppLanguage::languageChanged);

    language->setLanguage(Lang::Zh);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<Lang>(), Lang::Zh);
    EXPECT_EQ(reread().value(QLatin1String(AppLanguage::kSettingsKey)).toString(), "zh");

    // Removes the stored value while the object still holds Zh. Setting Zh again must then write
    // it back although nothing changed, and must not send a second signal.
    m_defaults->remove(QLatin1String(AppLanguage::kSettingsKey));
    m_defaults->sync();
    language->setLanguage(Lang::Zh);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(reread().value(QLatin1String(AppLanguage::kSettingsKey)).toString(), "zh");

    // Going back to System is stored as a value of its own; the key is not removed.
    language->setLanguage(Lang::System);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(reread().value(QLatin1String(AppLanguage::kSettingsKey)).toString(), "system");
}

TEST_F(AppLanguageTest, StoredChoiceSurvivesARestart)
{
    // The store is not emptied between rounds, so each round overwrites the choice the one before
    // left there.
    for (Lang lang : AppLanguage::allCases()) {
        auto language = makeLanguage();
        language->setLanguage(lang);
        // A second object on newly opened settings stands for the next start. Its preferred list
        // is empty, so the choice can't come from there.
        AppLanguage restarted(freshDefaults(), [] { return QStringList(); });
        EXPECT_EQ(restarted.language(), lang);
    }
}

TEST_F(AppLanguageTest, JapaneseShowsTheKeyEvenWhenTheTableHasARow)
{
    // Japanese is reached in two ways: first through the system choice with ja-JP, then as an
    // explicit choice.
    auto language = makeLanguage({QStringLiteral("ja-JP")});
    EXPECT_EQ(language->localized(QStringLiteral("テーマ")), QStringLiteral("テーマ"));
    language->setLanguage(Lang::Ja);
    EXPECT_EQ(language->localized(QStringLiteral("商標")), QStringLiteral("商標"));
}

TEST_F(AppLanguageTest, LooksUpTheShownLanguageAndFallsBackToTheKey)
{
    // A format text is returned with its placeholder still in it; filling it is the work of
    // localizedFormat. A text without a row comes back as the key in each of the other languages.
    const struct {
        Lang lang;
        const char *key;
        const char *expected;
    } cases[] = {
        {Lang::En, "テーマ", "Theme"},
        {Lang::Zh, "テーマ", "主题"},
        {Lang::Ko, "テーマ", "테마"},
        {Lang::En, "異常なテンポ (%.1f BPM)", "Invalid tempo (%.1f BPM)"},
        {Lang::Ko, "NEUTRINO 本体の利用", "NEUTRINO 본체 이용"},
        {Lang::En, "表にない文", "表にない文"},
        {Lang::Zh, "表にない文", "表にない文"},
        {Lang::Ko, "表にない文", "表にない文"},
        {Lang::En, "テーマ ", "テーマ "}, // plain equality: no trimming
    };
    // One object serves the whole table, so each case also shows that a change of language takes
    // effect on the next lookup.
    auto language = makeLanguage();
    for (const auto &c : cases) {
        language->setLanguage(c.lang);
        EXPECT_EQ(language->localized(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << c.key;
    }
}

// A key in a context takes the context's own row, else the key's; Japanese
// shows the key without its context.
TEST_F(AppLanguageTest, LooksUpAKeyInItsContext)
{
    // The same key has the row Error in the alert-title context and Errors on its own, so the
    // result tells which row was used. An unknown context falls back to the key's own row, and
    // then to the key.
    const struct {
        Lang lang;
        const char *context;
        const char *key;
        const char *expected;
    } cases[] = {
        {Lang::En, "alert-title", "エラー", "Error"},
        {Lang::Zh, "alert-title", "エラー", "错误"},
        {Lang::Ja, "alert-title", "エラー", "エラー"},
        {Lang::En, "no-such-context", "エラー", "Errors"},
        {Lang::En, "no-such-context", "表にない文", "表にない文"},
    };
    auto language = makeLanguage();
    for (const auto &c : cases) {
        language->setLanguage(c.lang);
        EXPECT_EQ(language->localizedIn(QString::fromUtf8(c.context), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.expected))
            << c.context << " " << c.key;
    }
    language->setLanguage(Lang::En);
    EXPECT_EQ(language->localized(QStringLiteral("エラー")), QStringLiteral("Errors")) << "the key's own row stays";
}

TEST_F(AppLanguageTest, FillsTheLookedUpFormat)
{
    // Arguments fill the placeholders in order, and %@ takes whole numbers too. A key without a
    // row is still filled: its %d becomes 4 in the untranslated text.
    const struct {
        Lang lang;
        const char *key;
        QList<FormatArg> args;
        const char *expected;
    } cases[] = {
        {Lang::En, "長いフレーズ（%.1f秒）", {2.5}, "Long phrase (2.5 s)"},
        {Lang::Ja, "長いフレーズ（%.1f秒）", {2.5}, "長いフレーズ（2.5秒）"},
        {Lang::Zh, "長いフレーズ（%.1f秒）", {2.5}, "过长的乐句（2.5 秒）"},
        {Lang::En, "%@小節目%@拍", {12, 3}, "bar 12, beat 3"},
        {Lang::Zh, "%@小節目%@拍", {12, 3}, "第 12 小节第 3 拍"},
        {Lang::Ko, "%@小節目%@拍", {12, 3}, "12마디 3박"},
        {Lang::En, "表にない %d 件", {4}, "表にない 4 件"},
    };
    auto language = makeLanguage();
    for (const auto &c : cases) {
        language->setLanguage(c.lang);
        EXPECT_EQ(language->localizedFormat(QString::fromUtf8(c.key), c.args),
                  QString::fromUtf8(c.expected))
            << c.key;
    }
}

TEST_F(AppLanguageTest, RawValuesRoundTrip)
{
    const QStringList raw = {"system", "ja", "en", "zh", "ko"};
    // The loop below uses one index for both lists, so their lengths must agree first. The order
    // of allCases() is checked along with the names.
    ASSERT_EQ(AppLanguage::allCases().size(), raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(AppLanguage::rawValue(AppLanguage::allCases()[i]), raw[i]);
        EXPECT_EQ(AppLanguage::fromRawValue(raw[i]), AppLanguage::allCases()[i]);
    }
}

} // namespace
