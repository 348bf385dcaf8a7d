/*
 * Drives the picture adjusting sheet through its real widgets and checks the crop rectangle, in
 * source picture pixels, that reaches the save callback. Some tests build the sheet directly
 * through the fixture; others go in by chooseUserImage or the presenter, where a decode or a timer
 * stands between the call and the sheet, so they poll the open windows while running the event
 * loop. The fixture fixes the language, plays the part of the save and clears up windows the tests
 * do not own. The last tests cover when a sheet may appear: after its decode, and after another
 * dialog has left the main window.
 */
#include "editor/ui/pictures/user_image_adjust_sheet.h"

#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/text_fit.h"
#include "base/ui/text_fit_check.h"
#include "base/ui/tool_button.h"
#include "editor/ui/pictures/picture_alert.h"
#include "editor/ui/pictures/picture_crop_area.h"
#include "editor/ui/pictures/picture_fixture.h"
#include "editor/ui/pictures/user_image_adjust_presenter.h"
#include "editor/ui/pictures/user_image_chooser.h"
#include "editor/ui/pictures/user_image_store.h"
#include "support/held_picture_decodes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Lists the shown top-level widgets of one type. Hidden ones are passed over because a closed
// sheet can live on until its deferred deletion runs, and would otherwise count as open.
template <typename T> QList<T *> openWindows()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *typed = qobject_cast<T *>(widget); typed && typed->isVisible())
            found.append(typed);
    }
    return found;
}

// Runs the event loop until the condition holds or the time is up. Sleeping would not do: decoded
// pictures and timers reach this thread through its events. The condition is tested before the
// clock, so one that already holds succeeds even with a limit of 0.
bool waitFor(const std::function<bool()> &condition, int ms = 30'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class UserImageAdjustSheetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        // The alerts are compared with their Japanese text, so the language must not depend on the
        // machine or on an earlier test.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    void TearDown() override
    {
        // The answers set by the tests capture the fixture or its folder, so they must not outlive
        // it.
        setUserImageFileAnswerForTesting({});
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget) || qobject_cast<UserImageAdjustSheet *>(widget)) {
                // Hiding takes effect at once, which keeps a leftover window out of the next
                // test's openWindows; the deletion is merely queued, so the pointers in the list
                // being walked stay valid.
                widget->hide();
                widget->deleteLater();
            }
        }
        QCoreApplication::processEvents();
        AppLanguage::shared().setLanguage(m_language);
    }

    // Gives a shown sheet that the caller owns. Without a save of its own, the sheet notes each
    // crop in `saved` and answers with `saveWorks`, read at the moment of saving rather than when
    // the sheet is made.
    std::unique_ptr<UserImageAdjustSheet> sheet(const QImage &picture,
                                                UserImageAdjustSheet::SaveAction save = {})
    {
        auto made = std::make_unique<UserImageAdjustSheet>(
            picture, UserImageShape::RoundedSquare, QStringLiteral("声の絵"),
            save ? save : [this](const QImage &, const QRectF &crop) {
                saved.append(crop);
                return saveWorks;
            });
        made->show();
        QCoreApplication::processEvents();
        return made;
    }

    QList<QRectF> saved;
    bool saveWorks = true;
    QTemporaryDir dir;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
};

TEST_F(UserImageAdjustSheetTest, StartsCentredAndTheControlsFollowTheZoom)
{
    auto view = sheet(testing::solidPicture(1000, 500, Qt::red));
    // The largest square in 1000 by 500 has a side of 500, and centring leaves (1000 - 500) / 2 =
    // 250 on the left.
    EXPECT_EQ(view->cropRect(), QRectF(250, 0, 500, 500));
    EXPECT_EQ(view->zoomLabel()->text(), QStringLiteral("1.0×"));
    EXPECT_FALSE(view->zoomOutButton()->isEnabled());
    EXPECT_TRUE(view->zoomInButton()->isEnabled());
    EXPECT_FALSE(view->resetButton()->isEnabled());
    EXPECT_EQ(view->cropArea()->size(), QSize(320, 320));

    for (int i = 0; i < 7; ++i)
        view->zoomInButton()->click();
    EXPECT_EQ(view->zoomLabel()->text(), QStringLiteral("4.0×"));
    EXPECT_FALSE(view->zoomInButton()->isEnabled());
    EXPECT_EQ(view->zoomSlider()->value(), view->zoomSlider()->maximum());
    EXPECT_TRUE(view->resetButton()->isEnabled());

    // The slider runs evenly from zoom 1 to 4, so a third of it gives 1 + 3 / 3 = 2. The side
    // halves to 250 about the unchanged centre (500, 250), which puts the corner at (375, 125).
    view->zoomSlider()->setValue(view->zoomSlider()->maximum() / 3); // zoom 2
    EXPECT_EQ(view->cropRect(), QRectF(375, 125, 250, 250));
    view->resetButton()->click();
    EXPECT_EQ(view->cropRect(), QRectF(250, 0, 500, 500));
    EXPECT_FALSE(view->resetButton()->isEnabled());
}

// The title is written again in the title bar by the window manager: a long
// one (the English of the voice's picture) widens the sheet rather than
// being shortened there; the crop frame keeps its size.
TEST_F(UserImageAdjustSheetTest, TheSheetIsAsWideAsItsTitleNeeds)
{
    for (const QString &title : {QStringLiteral("声の絵"),
                                 QStringLiteral("Position and Size of the Voice's Picture")}) {
        SCOPED_TRACE(title.toStdString());
        UserImageAdjustSheet view(testing::solidPicture(400, 400, Qt::red), UserImageShape::RoundedSquare,
                                  title, [](const QImage &, const QRectF &) { return true; });
        view.show();
        QCoreApplication::processEvents();
        EXPECT_GE(view.width(), TextFit::titleBarWidth(title));
        EXPECT_EQ(view.cropArea()->size(), QSize(320, 320));
        const QList<TextCut> cuts = TextFitCheck::inspect(&view);
        EXPECT_TRUE(cuts.isEmpty()) << cuts.value(0).describe().toStdString();
    }
}

// The frame shows 500 pixels on 320 points, or 1.5625 pixels a point. Dragging 40 points right
// pulls the picture right and so moves the crop left by 62.5, from 250 to 187.5. The crop already
// has the full height, so the 30 points down change nothing.
TEST_F(UserImageAdjustSheetTest, DraggingMovesTheCropTowardsTheOtherEdge)
{
    auto view = sheet(testing::solidPicture(1000, 500, Qt::red));
    PictureCropArea *area = view->cropArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(area, QPoint(120, 100));
    QTest::mouseMove(area, QPoint(140, 130));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(140, 130));
    EXPECT_EQ(view->cropRect(), QRectF(187.5, 0, 500, 500)) << "40 points right, and no room to move down";

    // 309 points would be about 483 pixels, far more than the 187.5 left, so the crop stops at 0.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(area, QPoint(319, 10));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(319, 10));
    EXPECT_EQ(view->cropRect(), QRectF(0, 0, 500, 500)) << "stops where the picture still covers the square";
}

TEST_F(UserImageAdjustSheetTest, ReturnSavesAndEscapeCancels)
{
    auto view = sheet(testing::solidPicture(1000, 500, Qt::red));
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first(), QRectF(250, 0, 500, 500));
    EXPECT_TRUE(view->isClosed());
    EXPECT_EQ(view->result(), QDialog::Accepted);
    view->closeOnce();
    EXPECT_EQ(view->result(), QDialog::Accepted) << "a second close does nothing";

    auto other = sheet(testing::solidPicture(300, 300, Qt::red));
    QTest::keyClick(other.get(), Qt::Key_Escape);
    EXPECT_TRUE(other->isClosed());
    // Both sheets write to the same list, so a size still at 1 shows that Escape saved nothing.
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(UserImageAdjustSheetTest, AFailedSaveKeepsTheSheetOpenWithTheAlert)
{
    saveWorks = false;
    auto view = sheet(testing::solidPicture(1000, 500, Qt::red));
    // Zooming first moves the sheet off its starting state; otherwise a sheet that had reset
    // itself after the failure would look the same as one that kept its state.
    view->zoomInButton()->click();
    view->saveButton()->click();
    EXPECT_FALSE(view->isClosed());
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(view->zoomLabel()->text(), QStringLiteral("1.0×")) << "its state stays";
    const auto alerts = openWindows<QMessageBox>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->text(), QStringLiteral("絵を保存できませんでした。"));
    EXPECT_EQ(alerts.first()->icon(), QMessageBox::Warning);
    ASSERT_EQ(alerts.first()->buttons().size(), 1);
    EXPECT_EQ(alerts.first()->buttons().first()->text(), QStringLiteral("閉じる"));
}

TEST_F(UserImageAdjustSheetTest, AnUnreadableFileGivesTheAlertAndNoSheet)
{
    ASSERT_TRUE(testing::writeBytes(dir.filePath("broken.jpg"), "not a picture"));
    setUserImageFileAnswerForTesting([this] { return std::optional(dir.filePath("broken.jpg")); });
    UserImageStore store(dir.filePath("Images"));
    // The callback holds the store by reference, so a save has to happen while the store is in
    // scope. A revision still at 0 at the end shows that it did not run.
    chooseUserImage(UserImageShape::RoundedSquare, QStringLiteral("声の絵"),
                    [&store](const QImage &picture, const QRectF &crop) {
                        return store.saveVoiceImage(QStringLiteral("Alto"), picture, crop);
                    });
    ASSERT_TRUE(waitFor([] { return !openWindows<QMessageBox>().isEmpty(); }));
    const auto alerts = openWindows<QMessageBox>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->text(), QStringLiteral("この絵は読み込めませんでした。別の絵をお選びください。"));
    EXPECT_TRUE(openWindows<UserImageAdjustSheet>().isEmpty());
    EXPECT_EQ(store.revision(), 0);
}

TEST_F(UserImageAdjustSheetTest, AChosenPictureIsCroppedAndStored)
{
    ASSERT_TRUE(testing::writePicture(testing::bandedPicture(1000, 500, {Qt::red, Qt::green, Qt::green, Qt::blue}),
                                      dir.filePath("photo.png")));
    setUserImageFileAnswerForTesting([this] { return std::optional(dir.filePath("photo.png")); });
    UserImageStore store(dir.filePath("Images"));
    chooseUserImage(UserImageShape::RoundedSquare, QStringLiteral("声の絵"),
                    [&store](const QImage &picture, const QRectF &crop) {
                        return store.saveVoiceImage(QStringLiteral("Alto"), picture, crop);
                    });
    ASSERT_TRUE(waitFor([] { return !openWindows<UserImageAdjustSheet>().isEmpty(); }));
    UserImageAdjustSheet *shown = openWindows<UserImageAdjustSheet>().first();
    // With a host window the sheet blocks that window alone; without one it has nothing to attach
    // to and blocks the application.
    EXPECT_EQ(shown->windowModality(), pictureHostWindow() ? Qt::WindowModal : Qt::ApplicationModal);
    shown->saveButton()->click();
    EXPECT_EQ(store.revision(), 1);
    // A lookup starts the decode and may return a null picture meanwhile, so it is asked again
    // once the decode is in.
    const QImage stored =
        testing::onceDecoded(store, [&] { return store.voiceImage(QStringLiteral("Alto"), {}); });
    ASSERT_EQ(stored.size(), QSize(512, 512));
    // The centred crop begins at x 250, and column 5 of 512 maps back to about x 255. So near the
    // edge, a crop shifted to the left would show first.
    EXPECT_TRUE(testing::near(stored.pixelColor(5, 256), Qt::green, 4));
    EXPECT_TRUE(waitFor([] { return openWindows<UserImageAdjustSheet>().isEmpty(); }));

    // An answer without a path stands for a file dialog that was cancelled.
    setUserImageFileAnswerForTesting([] { return std::optional<QString>(); });
    chooseUserImage(UserImageShape::Circle, QStringLiteral("アイコン"), [](const QImage &, const QRectF &) {
        ADD_FAILURE() << "cancelled: nothing is saved";
        return false;
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(openWindows<UserImageAdjustSheet>().isEmpty());
}

// A chosen picture is decoded on the picture threads, never on the pool Qt
// paints with: while every picture thread is held, its sheet waits.
TEST_F(UserImageAdjustSheetTest, AChosenPictureWaitsForAPictureThread)
{
    const QString photo = dir.filePath("photo.png");
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(300, 300, Qt::red), photo));
    testing::HeldPictureDecodes held;
    ASSERT_TRUE(held.allHeld());
    UserImageAdjustPresenter::present(photo, UserImageShape::Circle, QStringLiteral("アイコン"),
                                      [](const QImage &, const QRectF &) { return true; });
    // Had the decode gone to the global pool, it would be finished here and the sheet would open
    // with the events run next. No sheet after both steps means the decode is waiting elsewhere.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(openWindows<UserImageAdjustSheet>().isEmpty());
    held.release();
    EXPECT_TRUE(waitFor([] { return !openWindows<UserImageAdjustSheet>().isEmpty(); }));
}

TEST_F(UserImageAdjustSheetTest, TheSheetWaitsForTheMainWindowsDialogAndThenGivesUp)
{
    QMainWindow window;
    window.resize(600, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The rest depends on the presenter finding this window as its host, so the test stops here if
    // it does not.
    ASSERT_EQ(pictureHostWindow(), &window);

    auto *busy = new QDialog(&window);
    busy->setWindowModality(Qt::WindowModal);
    busy->show();
    ASSERT_TRUE(hasAttachedSheet(&window));
    UserImageAdjustPresenter::presentSheet(testing::solidPicture(200, 200, Qt::red),
                                           UserImageShape::Circle, QStringLiteral("アイコン"),
                                           [](const QImage &, const QRectF &) { return true; });
    // 120 ms spans at least two of the 50 ms tries, so the sheet is held back by the dialog and
    // not by a first try yet to come.
    QTest::qWait(120);
    EXPECT_TRUE(openWindows<UserImageAdjustSheet>().isEmpty()) << "it waits";
    busy->hide();
    ASSERT_TRUE(waitFor([] { return !openWindows<UserImageAdjustSheet>().isEmpty(); }));
    UserImageAdjustSheet *attached = openWindows<UserImageAdjustSheet>().first();
    EXPECT_EQ(attached->windowModality(), Qt::WindowModal);
    EXPECT_EQ(attached->parentWidget(), &window);
    // The first sheet must be gone before the second round, or the wait below would find it and
    // end at once.
    attached->closeOnce();
    QCoreApplication::processEvents();

    busy->show();
    QElapsedTimer clock;
    clock.start();
    UserImageAdjustPresenter::presentSheet(testing::solidPicture(200, 200, Qt::red),
                                           UserImageShape::Circle, QStringLiteral("アイコン"),
                                           [](const QImage &, const QRectF &) { return true; });
    ASSERT_TRUE(waitFor([] { return !openWindows<UserImageAdjustSheet>().isEmpty(); }));
    // Forty waits of 50 ms make 2000; the bound of 1900 leaves room for timers that fire a little
    // early.
    EXPECT_GE(clock.elapsed(), 1900) << "forty tries, fifty milliseconds apart";
    UserImageAdjustSheet *alone = openWindows<UserImageAdjustSheet>().first();
    EXPECT_EQ(alone->windowModality(), Qt::ApplicationModal);
    // After giving up on the busy window the sheet stands alone, with no parent, so it is closed
    // here by hand rather than left to go with the window.
    EXPECT_EQ(alone->parentWidget(), nullptr);
    EXPECT_EQ(alone->windowTitle(), QStringLiteral("アイコン"));
    alone->closeOnce();
    busy->hide();
    // Deleting a child takes it off its parent's list, so the window's destructor does not delete
    // it again.
    delete busy;
}

} // namespace
} // namespace orvel
