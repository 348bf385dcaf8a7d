// Clean-up titles are shown as plain sentences about what the fix does, in
// the interface language, with the automatic-fix mark looked up after them.
#include "validation/cleanup_label_wording.h"

#include "base/app_language.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Lang = AppLanguage::Lang;

// The interface language lives in one shared object, so a language set here would still be in
// force for later tests in the same process. The fixture reads it before each test and puts it
// back afterwards, also when an expectation in the test has failed.
class CleanupLabelWordingTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = AppLanguage::shared().language(); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_previous); }

private:
    Lang m_previous = Lang::System;
};

TEST_F(CleanupLabelWordingTest, TitlesBecomeTheirWordingWithEachSuffixLookedUp)
{
    // The same Japanese wording is expected in three rows, so it is held once. Each mark after the
    // title adds one looked-up suffix: two marks give the wording followed by the suffix twice.
    // The English suffix starts with a space, which the Japanese one does not need.
    const QString symbols = QStringLiteral("記号（! ? 。 、 鉤括弧 …）を歌詞から消す");
    const QString suffix = QStringLiteral("（自動修正）");
    const struct {
        Lang lang;
        QString title;
        QString shown;
    } cases[] = {
        {Lang::Ja, QStringLiteral("記号除去"), symbols},
        {Lang::Ja, QStringLiteral("記号除去（自動修正）"), symbols + suffix},
        {Lang::Ja, QStringLiteral("記号除去（自動修正）（自動修正）"), symbols + suffix + suffix},
        // The suffix alone is not split: it has no wording and is shown as looked up.
        {Lang::Ja, suffix, suffix},
        {Lang::Ja, QStringLiteral("知らない題"), QStringLiteral("知らない題")},
        {Lang::Ja, QStringLiteral("単独「っ」統合"),
         QStringLiteral("「っ」だけの音符を消し、字と長さを次の音符へ移す（初めは外してある）")},
        {Lang::En, QStringLiteral("記号除去"), QStringLiteral("Remove symbols (! ? 。 、 corner brackets …) from lyrics")},
        {Lang::En, QStringLiteral("記号除去（自動修正）"),
         QStringLiteral("Remove symbols (! ? 。 、 corner brackets …) from lyrics (auto-fixed)")},
        {Lang::En, QStringLiteral("記号除去（自動修正）（自動修正）"),
         QStringLiteral("Remove symbols (! ? 。 、 corner brackets …) from lyrics (auto-fixed) (auto-fixed)")},
        {Lang::En, suffix, QStringLiteral(" (auto-fixed)")},
        {Lang::En, QStringLiteral("知らない題"), QStringLiteral("知らない題")},
        {Lang::En, QStringLiteral("強さ 0 の音符（ゴーストノート）（自動修正）"),
         QStringLiteral("Notes with strength 0 (ghost notes) (auto-fixed)")},
        {Lang::En, QStringLiteral("テンポ重複解消"),
         QStringLiteral("Keep only the effective tempo where two are at the same spot")},
    };
    for (const auto &c : cases) {
        // The label is looked up in the language in force at the time of the call, so the language
        // has to be set before each row.
        AppLanguage::shared().setLanguage(c.lang);
        EXPECT_EQ(localizedCleanupLabel(c.title), c.shown) << c.title.toStdString();
    }
}

TEST_F(CleanupLabelWordingTest, TheTableHoldsTwentyNineTitlesEachWithAnEnglishWording)
{
    AppLanguage::shared().setLanguage(Lang::En);
    // The exact count makes an added or dropped title show up here, so this number has to change
    // together with the table.
    EXPECT_EQ(cleanupLabelWordings().size(), 29);
    // With English set, a title without an English wording would come back as its table value, so
    // a result that differs from that value shows the translation exists.
    for (auto it = cleanupLabelWordings().cbegin(); it != cleanupLabelWordings().cend(); ++it)
        EXPECT_NE(localizedCleanupLabel(it.key()), it.value()) << it.key().toStdString();
}

} // namespace
} // namespace orvel
