/*
 * Feeds QuickSynthOverlay one State after another and reads back what its widgets show. A State
 * decides the form: a running synthesis comes first, then a finished take, then nothing; the same
 * State carries the callbacks behind the buttons. Playback is separate: the overlay's buttons act
 * on a ScrubPlayer, and the time readout follows that player, not the State. Layout checks resize
 * the overlay to its size hint and let events run before measuring, because label heights depend
 * on the width they were given.
 */
#include "synthesis/ui/quick_synth_overlay.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/reveal_in_file_manager.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/tool_button.h"
#include "model/log_capture.h"
#include "synthesis/ui/synthesis_progress_bar.h"
#include "synthesis_ui_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

class QuickSynthOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
    // One test switches to English, and the language is shared by the whole program, so it is put
    // back after each test.
    void TearDown() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // Hands back an empty future, so no waveform ever arrives and the take paths used here need
    // not exist on disk.
    static WAVScrubBar::Loader noLoads()
    {
        return [](const QString &) { return QFuture<WaveformData::Shared>(); };
    }

    // Declared before the overlay, which takes a reference to it: members are destroyed in reverse
    // order, so the player outlives the overlay.
    testing::ScrubPlayer player;
    QuickSynthOverlay overlay{player, nullptr, noLoads()};
};

TEST_F(QuickSynthOverlayTest, ShowsTheRunTheTakeOrNothing)
{
    overlay.show();
    QuickSynthOverlay::State s;
    s.isSynthesizing = true;
    // The label rounds this to 42% while the bar keeps the exact 42.4.
    s.progress = 42.4;
    // Shown as 2 minutes 5 seconds: 125 is 2 x 60 + 5, and the .7 is dropped, not rounded up to 6.
    s.eta = 125.7;
    s.wavPath = QStringLiteral("/runs/a/output.wav"); // ignored while a run goes
    s.stalledMessage = QStringLiteral("合成が 30 秒ほど進んでいません。");
    overlay.setState(s);
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Progress);
    EXPECT_TRUE(overlay.stageLabel()->isVisible());
    EXPECT_FALSE(overlay.playButton()->isVisible());
    // No stage has been given yet, so a general text stands in until one is.
    EXPECT_EQ(overlay.stageLabel()->text(), QStringLiteral("合成中..."));
    EXPECT_EQ(overlay.etaLabel()->text(), QStringLiteral("残り約 2分 5秒"));
    EXPECT_EQ(overlay.percentLabel()->text(), QStringLiteral("42%"));
    EXPECT_DOUBLE_EQ(overlay.progressBar()->progress(), 42.4);
    EXPECT_TRUE(overlay.stallLabel()->isVisible());
    EXPECT_EQ(overlay.stallLabel()->text(), *s.stalledMessage); // shown as given

    s.stage = QStringLiteral("音響モデルで推論中");
    // A run with no estimate still shows the label, with a text saying it is being worked out.
    s.eta.reset();
    overlay.setState(s);
    EXPECT_EQ(overlay.stageLabel()->text(), s.stage);
    EXPECT_EQ(overlay.etaLabel()->text(), QStringLiteral("計算中..."));

    // The run ends: the same panel becomes the take's player; the stall
    // message is never shown outside a run.
    s.isSynthesizing = false;
    // The path and the stall message are both still set; clearing the running flag alone is what
    // changes the form.
    overlay.setState(s);
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Take);
    EXPECT_FALSE(overlay.stageLabel()->isVisible());
    EXPECT_FALSE(overlay.stallLabel()->isVisible());
    EXPECT_TRUE(overlay.playButton()->isVisible());
    EXPECT_EQ(overlay.fileNameLabel()->text(), QStringLiteral("output.wav"));
    EXPECT_EQ(overlay.scrubBar()->wavPath(), *s.wavPath);

    s.wavPath.reset();
    overlay.setState(s);
    EXPECT_EQ(overlay.form(), QuickSynthOverlay::Form::Empty);
    EXPECT_FALSE(overlay.playButton()->isVisible());
    EXPECT_FALSE(overlay.stageLabel()->isVisible());
    EXPECT_FALSE(overlay.stallLabel()->isVisible());
}

// What the take's run left out shows under the take, in full: the panel's
// size hint, which its owner gives it, holds every wrapped line of it, for a
// short line as for a long one. It goes with the take row.
TEST_F(QuickSynthOverlayTest, TheTakesNoticeShowsUnderItWhole)
{
    overlay.show();
    QuickSynthOverlay::State s;
    s.wavPath = QStringLiteral("/runs/a/output.wav");
    overlay.setState(s);
    EXPECT_FALSE(overlay.takeNoticeLabel()->isVisible());
    // The height without a notice is the baseline that each notice below has to exceed.
    const int plainHeight = overlay.sizeHint().height();

    for (const QString &notice :
         {QStringLiteral("⚠ 歌わないトラック：「Track 1」。") + QString(40, QChar(u'歌')),
          QStringLiteral("⚠ 歌わないトラック：") + QString(300, QChar(u'歌'))}) {
        s.takeNotice = notice;
        overlay.setState(s);
        // Takes the owner's part: the overlay does not resize itself here, it only offers a hint.
        // Events then run so that the layout has settled before the heights are read.
        overlay.resize(overlay.sizeHint());
        QCoreApplication::processEvents();
        StudioLabel *label = overlay.takeNoticeLabel();
        ASSERT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), notice);
        EXPECT_GT(overlay.height(), plainHeight);
        // Enough height for the text wrapped at the label's actual width; the next check then
        // makes sure the label does not run out through the bottom of the panel.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << notice.size();
        EXPECT_LE(label->geometry().bottom(), overlay.rect().bottom()) << notice.size();
    }

    // The notice is still in the State, so it is the running form that hides it.
    s.isSynthesizing = true;
    overlay.setState(s);
    EXPECT_FALSE(overlay.takeNoticeLabel()->isVisible());
}

// A take without a left-out line lays no line out: Qt's warning about a
// negative size (an empty label has no height for a width) never comes,
// whether the line is empty before it is filled, after, or in English.
TEST_F(QuickSynthOverlayTest, TheTakesNoticeIsLaidOutOnlyWithText)
{
    // Starts capturing before show(), so that warnings from the very first layout are caught as
    // well.
    const LogCapture log;
    overlay.show();
    QuickSynthOverlay::State s;
    s.wavPath = QStringLiteral("/runs/a/output.wav");
    const std::optional<QString> notices[] = {
        std::nullopt, QString(), QStringLiteral("⚠ 歌わないトラック：「Track 4」。"), std::nullopt};
    for (const std::optional<QString> &notice : notices) {
        s.takeNotice = notice;
        overlay.setState(s);
        QCoreApplication::processEvents();
        // An empty string counts as no notice, just like an unset one.
        EXPECT_EQ(overlay.takeNoticeLabel()->isVisible(), notice && !notice->isEmpty());
    }
    // A language change makes the labels take new texts, and so another layout pass, with the
    // notice unset at that point.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    QCoreApplication::processEvents();
    for (const QString &line : log.captured())
        EXPECT_FALSE(line.contains(QStringLiteral("Negative sizes"))) << line.toStdString();
}

// The tick before "合成完了" grows with the text size; the line under the
// take starts where "合成完了" does at every size.
TEST_F(QuickSynthOverlayTest, TheTakesNoticeStartsUnderTheTitleAtEveryTextSize)
{
    overlay.show();
    QuickSynthOverlay::State s;
    s.wavPath = QStringLiteral("/runs/a/output.wav");
    s.takeNotice = QStringLiteral("⚠ 歌わないトラック：「Track 1」。");
    // The title is looked up by its text among the child labels, which depends on the Japanese
    // setting from SetUp.
    StudioLabel *title = nullptr;
    for (StudioLabel *label : overlay.findChildren<StudioLabel *>())
        if (label->text() == QStringLiteral("合成完了"))
            title = label;
    ASSERT_NE(title, nullptr);
    for (TextScale::Size size :
         {TextScale::Size::Standard, TextScale::Size::Large, TextScale::Size::XLarge}) {
        TextScale::shared().setSize(size);
        // Applied again after the size change, so the row is laid out from the new metrics before
        // the positions are compared.
        overlay.setState(s);
        overlay.resize(overlay.sizeHint());
        QCoreApplication::processEvents();
        StudioLabel *notice = overlay.takeNoticeLabel();
        // The text begins after the label's left content margin, so the margin is added before
        // mapping to the overlay's coordinates; the label's own left edge would not show the
        // indent.
        const int noticeStart =
            notice->mapTo(&overlay, QPoint(notice->contentsMargins().left(), 0)).x();
        EXPECT_EQ(noticeStart, title->mapTo(&overlay, QPoint(0, 0)).x()) << int(size);
    }
    // The text size is shared and TearDown resets only the language, so it is put back here.
    TextScale::shared().setSize(TextScale::Size::Standard);
}

TEST_F(QuickSynthOverlayTest, ButtonsCallTheirActionsAndTheLogButtonNeedsOne)
{
    overlay.show();
    int cancels = 0, dismissals = 0, logs = 0;
    QStringList exported;
    overlay.setExportAction([&](const QString &path) { exported.append(path); });
    QuickSynthOverlay::State s;
    s.isSynthesizing = true;
    s.onCancel = [&] { ++cancels; };
    s.onDismiss = [&] { ++dismissals; };
    overlay.setState(s);
    // No log callback has been given, so the button is hidden instead of being shown without
    // effect.
    EXPECT_FALSE(overlay.progressLogButton()->isVisible());
    overlay.cancelButton()->click();
    EXPECT_EQ(cancels, 1);

    s.onShowLog = [&] { ++logs; };
    overlay.setState(s);
    ASSERT_TRUE(overlay.progressLogButton()->isVisible());
    overlay.progressLogButton()->click();
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(overlay.progressLogButton()->accessibleName(), QStringLiteral("合成の記録（ログ）を表示"));

    s.isSynthesizing = false;
    s.wavPath = QStringLiteral("/runs/a/output.wav");
    overlay.setState(s);
    ASSERT_TRUE(overlay.takeLogButton()->isVisible());
    overlay.takeLogButton()->click();
    overlay.saveAsButton()->click();
    overlay.closeButton()->click();
    // One click came from the progress form and one from the take form: both log buttons use the
    // same callback.
    EXPECT_EQ(logs, 2);
    EXPECT_EQ(exported, QStringList{*s.wavPath});
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(overlay.revealButton()->accessibleName(),
              QStringLiteral("ファイルマネージャーで表示"));
    EXPECT_EQ(overlay.closeButton()->accessibleName(), QStringLiteral("閉じる"));

    // Show in the file manager hands the take's path to the desktop.
    QStringList shown;
    // Replaces the desktop calls with ones that only record, so no file manager window opens
    // during the test.
    FileManagerRoutes routes;
    routes.showItems = [&](const QStringList &items, std::function<void()>) {
        shown = items;
        return true;
    };
    routes.openFolder = [](const QUrl &) { return true; };
    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("output.wav"));
    ASSERT_TRUE(testing::writeSineWAV(take, 0.1, 0.5));
    s.wavPath = take;
    overlay.setState(s);
    // The call returns the routes that were installed before. They are put back right after the
    // click, since the replacement writes to a local list that ends with this test.
    const FileManagerRoutes saved = setFileManagerRoutes(routes);
    overlay.revealButton()->click();
    setFileManagerRoutes(saved);
    // The item is passed as a file URL string, not as a plain path.
    EXPECT_EQ(shown, QStringList{QUrl::fromLocalFile(take).toString()});

    s.onShowLog = nullptr;
    overlay.setState(s);
    EXPECT_FALSE(overlay.takeLogButton()->isVisible());
}

TEST_F(QuickSynthOverlayTest, ThePlayerButtonsDriveThePlayerAndTheReadoutFollowsIt)
{
    overlay.show();
    QuickSynthOverlay::State s;
    s.wavPath = QStringLiteral("/runs/a/output.wav");
    overlay.setState(s);
    // Without a file the player stays as it is and reads 0:00/0:00.
    EXPECT_EQ(overlay.timeLabel()->text(), QStringLiteral("0:00/0:00"));
    // Showing a take does not load it: the path is in the State, but the player has no file yet,
    // so the click leaves it stopped and the symbol unchanged.
    overlay.playButton()->click();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(overlay.playButton()->symbol(), QStringLiteral("play.fill"));

    player.setFilePath(*s.wavPath);
    // 92 seconds is the 1:32 in the readout.
    player.setDuration(92.0);
    overlay.playButton()->click();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(overlay.playButton()->symbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(overlay.playButton()->labelColor(), StudioLook::color(StudioColor::StudioDanger));
    // 65.9 reads as 1:05, since the fraction is dropped as in the remaining time.
    player.setCurrentTime(65.9);
    EXPECT_EQ(overlay.timeLabel()->text(), QStringLiteral("1:05/1:32"));

    overlay.playButton()->click(); // pause keeps the place
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.currentTime(), 65.9);
    EXPECT_EQ(overlay.playButton()->symbol(), QStringLiteral("play.fill"));

    overlay.playButton()->click();
    overlay.stopButton()->click(); // stop rewinds
    EXPECT_FALSE(player.isPlaying());
    // Only the position returns to zero; the length stays, because the file is still loaded.
    EXPECT_EQ(overlay.timeLabel()->text(), QStringLiteral("0:00/1:32"));
}

} // namespace
} // namespace orvel
