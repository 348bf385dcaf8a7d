// Test entry for headless areas: a QCoreApplication for event loops and
// signals, and Qt's test mode so settings and data folders never touch the
// real user's files.
#include "support/test_home.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    orvel::test::TestHome home;
    if (!home.enter())
        return 1;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
