/*
 * Checks that a window-modal dialog is held at the frame SheetFrame::placed gives for its parent
 * window, and that a modeless child dialog stays where it was put. Each test turns the follower
 * on, shows a real window and runs the event loop after a change, before it compares positions.
 */
#include "base/ui/sheet_follower.h"

#include "base/sheet_frame.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

// Works from the geometry of the moment, so it must be called after events have run; the sheet's
// size counts its own window frame.
QRect expectedSheetFrame(const QWidget &window, const QWidget &sheet)
{
    return SheetFrame::placed(window.geometry(), sheet.frameGeometry().size(),
                              window.screen()->availableGeometry());
}

TEST(SheetFollowerTest, ASheetShowsOnItsWindowAndGoesWhereTheWindowGoes)
{
    SheetFollower::watchApplication();
    auto window = std::make_unique<QWidget>();
    window->setGeometry(40, 60, 900, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto *sheet = new QDialog(window.get());
    sheet->resize(300, 200);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->frameGeometry(), expectedSheetFrame(*window, *sheet)) << "shown";

    // As a window manager does once the window is framed, and as the user
    // does by dragging it.
    window->move(260, 140);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->frameGeometry(), expectedSheetFrame(*window, *sheet)) << "window moved";

    // Both sizes change before events run, so one comparison covers the two resizes together.
    window->resize(1200, 700);
    sheet->resize(420, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->frameGeometry(), expectedSheetFrame(*window, *sheet)) << "both resized";
}

TEST(SheetFollowerTest, OtherDialogsAreLeftWhereTheyAre)
{
    SheetFollower::watchApplication();
    auto window = std::make_unique<QWidget>();
    window->setGeometry(40, 60, 900, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto *modeless = new QDialog(window.get());
    modeless->setGeometry(700, 500, 200, 100);
    modeless->show();
    QCoreApplication::processEvents();
    // Read after the showing has settled, so a later difference can come from the window's move
    // alone.
    const QPoint where = modeless->pos();
    window->move(300, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(modeless->pos(), where);
}

} // namespace
} // namespace orvel
