// Test entry for widget tests: a QApplication on the offscreen platform,
// with the application's own font, as the program sets it.
#include "base/ui/studio_style.h"
#include "support/test_home.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    orvel::test::TestHome home;
    if (!home.enter())
        return 1;
    QApplication app(argc, argv);
    orvel::useStudioApplicationFont(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
