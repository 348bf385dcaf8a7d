#include "app/ui/main_window/settings_file_banner.h"

#include "base/app_language.h"
#include "base/user_defaults_file.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

class SettingsFileBannerTest : public ::testing::Test {
  protected:
    void SetUp() override { m_language = AppLanguage::shared().language(); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

// The files of a folder as an ordinary user has them: run as root, whom no
// permission stops, the folder and what it holds are given to "nobody", and
// meanwhile this thread works on files as "nobody" and the process asks as
// "nobody" whether a file may be written, as that user's own program would.
class FolderOfAnOrdinaryUser {
  public:
    explicit FolderOfAnOrdinaryUser(const QString &folder)
    {
        if (::geteuid() != 0)
            return;
        QStringList paths{folder};
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            paths << QDir(folder).filePath(name);
        for (const QString &path : paths)
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        m_active = ::setresuid(kNobody, uid_t(-1), uid_t(-1)) == 0;
        EXPECT_TRUE(m_active);
        ::setfsuid(kNobody);
    }
    ~FolderOfAnOrdinaryUser()
    {
        if (!m_active)
            return;
        ::setfsuid(0);
        EXPECT_EQ(::setresuid(0, uid_t(-1), uid_t(-1)), 0);
    }

  private:
    static constexpr uid_t kNobody = 65534;
    bool m_active = false;
};

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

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
        auto *banner = new SettingsFileBanner(c.notice, {}, &host);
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
    auto *none = new SettingsFileBanner(std::nullopt, {}, &host);
    host.show();
    EXPECT_FALSE(none->isVisible());
}

// A settings file the start read, but that refuses the write of a change,
// is told in the strip with the reason, once: the settings grown past the
// bound a start reads (a file of exactly that bound, and one setting more),
// and a read-only file.
TEST_F(SettingsFileBannerTest, AFileThatTakesNoWriteIsToldOnceWithItsReason)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Open to the way down, as a home's folders are to their owner.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString conf = dir.filePath(QStringLiteral("Orvel.conf"));
    const QByteArray head = "[General]\nfill=";
    QByteArray atTheBound = head + QByteArray(UserDefaultsFile::kMaxBytes - head.size() - 1, 'x');
    atTheBound += '\n';
    ASSERT_EQ(atTheBound.size(), UserDefaultsFile::kMaxBytes);
    const struct {
        const char *what;
        QByteArray bytes;
        mode_t mode;
        QString reason;
    } cases[] = {
        {"exactly at the bound", atTheBound, 0644, QStringLiteral("The file is too large")},
        {"read-only", "[General]\nkept=yes\n", 0444, qt_error_string(EACCES)},
    };
    int copies = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(conf);
        {
            QFile file(conf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        ASSERT_EQ(::chmod(QFile::encodeName(conf).constData(), c.mode), 0);
        const auto settings = std::make_shared<UserDefaultsFile>(
            conf, dir.filePath(QStringLiteral("copy-%1.conf").arg(++copies)));
        QWidget host;
        auto *banner = new SettingsFileBanner(settings->takeNotice(),
                                              [settings] { return settings->takeNotice(); }, &host);
        host.show();
        EXPECT_FALSE(banner->isVisible()) << "the file was read";

        const std::shared_ptr<QSettings> view = settings->open();
        QCoreApplication::processEvents(); // the program's own settings, written as root
        {
            const FolderOfAnOrdinaryUser user(dir.path());
            view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("large"));
            QCoreApplication::processEvents();
        }
        if (!waitFor([&] { return banner->isVisible(); })) {
            ADD_FAILURE() << "the strip never told it";
            continue;
        }
        EXPECT_EQ(banner->headlineLabel()->text(),
                  QStringLiteral("The settings file cannot be written, so the settings you "
                                 "changed have not been saved"));
        EXPECT_EQ(banner->detailLabel()->text(),
                  QStringLiteral("Could not write the file “%1” (%2)").arg(conf, c.reason));
        QFile file(conf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);

        banner->closeButton()->click();
        QCoreApplication::processEvents();
        {
            const FolderOfAnOrdinaryUser user(dir.path());
            view->setValue(QStringLiteral("orvel.textScale"), QStringLiteral("xLarge"));
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(banner->isVisible()) << "told once";
    }
}

} // namespace
} // namespace orvel
