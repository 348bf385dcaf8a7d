// What a window shows while a song is read in: the strip with the file's
// name, the read's progress and Cancel in the window the open belongs to,
// the song shown held from edits there and in the floating windows, the
// song items of the menus disabled, and all of it back once the read ends.
#include "app/ui/main_window/song_read_banner.h"

#include "app/editor_controller_fixture.h"
#include "app/held_song_reader.h"
#include "app/ui/main_window/editor_toolbar.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/shell/app_menu_bar.h"
#include "app/ui/shell/song_read_edit_lock.h"
#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "synthesis/ui/synthesis_progress_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

class SongReadBannerTest : public testing::EditorControllerFixture {
  protected:
    void SetUp() override
    {
        // Kept before the change, because the language is shared by the whole process and
        // TearDown() has to put it back.
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        state->setShowHome(false);
        EditorController::Environment env;
        env.musicFolder = music();
        env.neutrinoHealth = [this](const QString &) { return health; };
        // The test keeps its own pointer to the reader, so it can see when a read is held or
        // stopped and can release it.
        env.songReader = testing::HeldSongReader::seam(reader);
        host = std::make_unique<QWidget>();
        host->resize(1100, 700);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new EditorView(*state, env, host.get());
        // Bare widgets stand in for the pane's content; the tests only ask whether the pane is
        // enabled.
        view->setPaneContentFactory([](QWidget *parent) { return new QWidget(parent); });
        layout->addWidget(view);
        // A second window's editor, whose strip stays hidden.
        otherView = std::make_unique<EditorView>(*state, env);
        otherView->setPaneContentFactory([](QWidget *parent) { return new QWidget(parent); });
        // A child widget counts as visible only when its parents are shown, so without this the
        // strip's isVisible() would stay false whatever the read did.
        host->show();
        otherView->show();
        lock = std::make_unique<SongReadEditLock>(*state);
        MixerPanelController::shared().show(*state);
        // "Old" is opened and "New" only written to disk, so the document's title tells whether a
        // read has landed.
        openSong(songOf(QStringLiteral("Old"), {sungTrack(QStringLiteral("A"), {})}));
        path = writeSongFile(QStringLiteral("とても長い名前の曲.rkproj"),
                             songOf(QStringLiteral("New"), {sungTrack(QStringLiteral("A"), {})}));
    }
    void TearDown() override
    {
        // Lets a read that is still held run on before the editors go.
        reader->holding = false;
        // The panel is built over this test's state, which goes now.
        delete MixerPanelController::shared().panel();
        lock.reset();
        otherView.reset();
        host.reset();
        AppLanguage::shared().setLanguage(m_language);
    }

    SongReadBanner *banner(EditorView &editor) const { return editor.songReadBanner(); }

    std::shared_ptr<testing::HeldSongReader> reader = std::make_shared<testing::HeldSongReader>();
    std::unique_ptr<QWidget> host;
    // Owned by host through its layout, so host.reset() deletes it and it needs no reset of its
    // own.
    EditorView *view = nullptr;
    std::unique_ptr<EditorView> otherView;
    std::unique_ptr<SongReadEditLock> lock;
    QString path;
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
};

TEST_F(SongReadBannerTest, TheReadShowsInItsWindowHoldsTheSongFromEditsAndCancelEndsIt)
{
    EXPECT_FALSE(banner(*view)->isVisible());
    view->controller().open(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitUntil([&] { return reader->held.load(); }));
    ASSERT_TRUE(waitUntil([&] { return banner(*view)->isVisible(); }));
    // The tooltip is compared because it carries the whole sentence, long file name included.
    EXPECT_EQ(banner(*view)->headlineLabel()->toolTip(),
              QStringLiteral("「とても長い名前の曲.rkproj」を読み込んでいます…"));
    EXPECT_FALSE(banner(*otherView)->isVisible()) << "the read is the other window's";
    EXPECT_EQ(banner(*view)->cancelButton()->text(), QStringLiteral("キャンセル"));
    EXPECT_FALSE(view->pane()->isEnabled());
    // The strip is shown in one window only, but the song is shared, so the other window's pane is
    // held too.
    EXPECT_FALSE(otherView->pane()->isEnabled());
    EXPECT_FALSE(view->toolbar()->isEnabled());
    ASSERT_TRUE(MixerPanelController::shared().panel());
    EXPECT_FALSE(MixerPanelController::shared().panel()->isEnabled());

    // The menus' song items, read as a menu opens.
    QMenuBar bar;
    MenuCommands commands;
    commands.newSong = [] {};
    commands.open = [] {};
    commands.history = [] {};
    commands.undoSong = [] {};
    commands.redoSong = [] {};
    commands.isReadingSong = [this] { return state->songRead().has_value(); };
    AppMenuBar menus(&bar, commands);
    // Called by hand because no menu is opened here; the items keep what they were last given, so
    // it is called again after the cancel.
    menus.refresh();
    for (const char *key : {"新しい曲", "履歴・オートセーブ設定…", "取り消し", "やり直し"})
        EXPECT_FALSE(menus.action(QString::fromUtf8(key))->isEnabled()) << key;
    EXPECT_TRUE(menus.action(QStringLiteral("開く…"))->isEnabled())
        << "an open is refused with the reason, not hidden";

    banner(*view)->cancelButton()->click();
    // Checked without waiting: the click itself must end the read for the state and give the song
    // back. The reader stops in its own time, so that is waited for at the end.
    EXPECT_FALSE(state->songRead());
    EXPECT_FALSE(banner(*view)->isVisible());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("Old"));
    EXPECT_TRUE(view->pane()->isEnabled());
    EXPECT_TRUE(view->toolbar()->isEnabled());
    EXPECT_TRUE(MixerPanelController::shared().panel()->isEnabled());
    menus.refresh();
    EXPECT_TRUE(menus.action(QStringLiteral("取り消し"))->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return reader->stopped.load(); }, 5'000));
}

// The strip follows the read's progress, and a read let go lands and takes
// the strip away.
TEST_F(SongReadBannerTest, TheStripFollowsTheProgressAndGoesWhenTheSongLands)
{
    view->controller().open(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitUntil([&] { return banner(*view)->isVisible(); }));
    // The reader is still holding, so the status is there to copy; changing the copy keeps its
    // other fields as the open set them.
    SongReadStatus status = *state->songRead();
    status.progress = 0.5;
    state->setSongRead(status);
    // The status counts from 0 to 1 and the bar in percent, so 0.5 becomes 50.0.
    EXPECT_DOUBLE_EQ(banner(*view)->progressBar()->progress(), 50.0);

    // Released only now, since the read could otherwise land before the progress was checked.
    reader->holding = false;
    ASSERT_TRUE(waitForSongRead());
    EXPECT_FALSE(banner(*view)->isVisible());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("New"));
}

} // namespace
} // namespace orvel
