#include "base/ui/bring_forward.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A window asked for again comes back as the user left it before it was
// minimised: a maximised one stays maximised.
TEST(BringForwardTest, AMinimisedWindowComesBackAsItWas)
{
    QWidget plain;
    QWidget maximised;
    maximised.showMaximized();
    for (QWidget *window : {&plain, &maximised}) {
        window->show();
        window->showMinimized();
        ASSERT_TRUE(window->isMinimized());
    }
    bringForward(&plain);
    bringForward(&maximised);
    EXPECT_FALSE(plain.isMinimized());
    EXPECT_FALSE(plain.isMaximized());
    EXPECT_FALSE(maximised.isMinimized());
    EXPECT_TRUE(maximised.isMaximized());

    QWidget hidden;
    bringForward(&hidden);
    EXPECT_TRUE(hidden.isVisible());
    bringForward(nullptr);
}

} // namespace
