#include "app/ui/main_window/settings_file_banner.h"

#include "base/app_language.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

class SettingsFileBannerTest : public ::testing::Test {
  protected:
    void SetUp() override { m_language = AppLanguage::shared().language(); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

// The banner names the file, where it went and why, in the interface
// language; when it could not be moved, that this session's settings are not
// saved. Closed, it stays hidden; without a notice it never shows.
TEST_F(SettingsFileBannerTest, TellsWhatWasKeptAsideUntilClosed)
{
    UserDefaultsNotice kept;
    kept.path = QStringLiteral("/home/me/.config/Orvel/Orvel.conf");
    kept.keptAs = kept.path + QStringLiteral(".bad");
    UserDefaultsNotice tooLarge = kept;
    tooLarge.cause = UserDefaultsNotice::Cause::TooLarge;
    UserDefaultsNotice stuck = kept;
    stuck.keptAs.clear();
    stuck.failure = QStringLiteral("every name for keeping it aside is taken");
    struct Case {
        const char *what;
        AppLanguage::Lang language;
        UserDefaultsNotice notice;
        QString headline;
        QString detail;
    } cases[] = {
        {"kept aside", AppLanguage::Lang::Ja, kept,
         QStringLiteral("設定ファイルを読み込めなかったため、初期設定で起動しました"),
         QStringLiteral(
             "元のファイル「/home/me/.config/Orvel/Orvel.conf」は「/home/me/.config/Orvel/"
             "Orvel.conf.bad」として残してあります（通常のファイルではありません）")},
        {"too large, in English", AppLanguage::Lang::En, tooLarge,
         QStringLiteral(
             "The settings file could not be read, so Orvel started with the default settings"),
         QStringLiteral("The original file “/home/me/.config/Orvel/Orvel.conf” has been kept as "
                        "“/home/me/.config/Orvel/Orvel.conf.bad” (The file is too large)")},
        {"not moved", AppLanguage::Lang::Ja, stuck,
         QStringLiteral("設定ファイルを読み込めず、別の名前で残すこともできなかったため、この回の設"
                        "定は保存されません"),
         QStringLiteral("ファイル「/home/me/.config/Orvel/"
                        "Orvel.conf」はそのままです（通常のファイルではありません）")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppLanguage::shared().setLanguage(c.language);
        QWidget host;
        auto *banner = new SettingsFileBanner(c.notice, &host);
        host.show();
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->headlineLabel()->text(), c.headline);
        EXPECT_EQ(banner->detailLabel()->text(), c.detail);
        banner->closeButton()->click();
        EXPECT_FALSE(banner->isVisible());
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ko);
        EXPECT_FALSE(banner->isVisible()) << "closed for good";
    }
    QWidget host;
    auto *none = new SettingsFileBanner(std::nullopt, &host);
    host.show();
    EXPECT_FALSE(none->isVisible());
}

} // namespace
} // namespace orvel
