// The folder and picture choosers (the NEUTRINO folder of the settings and
// of the welcome sheet, a voice's or the user's picture) open as every other
// file panel does: Qt's own dialog, beside the open song, with their message
// shown inside it rather than as the window title.
#include "app/ui/settings/neutrino_settings_view.h"
#include "base/app_language.h"
#include "base/file_panel_folder.h"
#include "base/ui/file_panel_dialog.h"
#include "editor/ui/pictures/user_image_chooser.h"
#include "help/ui/welcome_view.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

struct SeenPanel {
    QString folder;
    QString title;
    QString message;
    bool native = true;
};

class ChooserPanelsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("songs")));
        songFolder = QDir(scratch.path()).filePath(QStringLiteral("songs"));
        FilePanelFolder::shared().setSongFile(
            [this] { return std::optional<QString>(songFolder + QStringLiteral("/夜の歌.rkproj")); });
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        setUserImageFileAnswerForTesting({});
    }
    void TearDown() override
    {
        FilePanelFolder::shared().setSongFile({});
        AppLanguage::shared().setLanguage(m_language);
    }

    // Opens a chooser, looks at the file panel it shows (whether it waits
    // for the answer or not) and cancels it.
    static std::optional<SeenPanel> seenWhenOpening(const std::function<void()> &open)
    {
        std::optional<SeenPanel> seen;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *panel = qobject_cast<QFileDialog *>(window);
                if (!panel || !panel->isVisible() || seen)
                    continue;
                SeenPanel shown;
                shown.folder = panel->directory().absolutePath();
                shown.title = panel->windowTitle();
                shown.native = !panel->testOption(QFileDialog::DontUseNativeDialog);
                if (QLabel *message = filePanelMessage(*panel))
                    shown.message = message->text();
                seen = shown;
                panel->reject();
            }
        });
        watcher.start();
        open();
        (void)QTest::qWaitFor([&] { return seen.has_value(); }, 30'000);
        return seen;
    }

    QTemporaryDir scratch;
    QString songFolder;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(ChooserPanelsTest, ChoosersOpenBesideTheSongWithTheirMessageInside)
{
    QWidget window;
    window.show();
    const struct {
        const char *chooser;
        std::function<void()> open;
        QString message;
    } choosers[] = {
        {"settings folder",
         [&] { NEUTRINOSettingsView::Services::standard().chooseFolder(&window); },
         QStringLiteral("NEUTRINOのルートフォルダを選択")},
        {"welcome folder", [&] { WelcomeView::standardServices(&window).chooseFolder(); },
         QStringLiteral("NEUTRINOフォルダを選択（bin/ と model/ を含む親フォルダ）")},
        {"picture",
         [] { chooseUserImage(UserImageShape::Circle, QStringLiteral("アイコン"), [](const QImage &, const QRectF &) { return true; }); },
         QStringLiteral("絵を選んでください（このコンピューターの中にだけ置きます）")},
    };
    for (const auto &c : choosers) {
        SCOPED_TRACE(c.chooser);
        const std::optional<SeenPanel> seen = seenWhenOpening(c.open);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->folder, songFolder);
        EXPECT_EQ(seen->message, c.message);
        EXPECT_NE(seen->title, c.message);
        EXPECT_FALSE(seen->native);
    }
}

} // namespace
} // namespace orvel
