// Test entry for widget tests: a QApplication on the offscreen platform,
// with the application's own font, as the program sets it.
#include "base/ui/studio_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelTest"));
    // One settings file and data folder per test process: ctest runs several
    // at once, and a language or setting one of them stores must not reach
    // another that is starting.
    const QString name = QStringLiteral("OrvelTest-%1").arg(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(name);
    QApplication app(argc, argv);
    orvel::useStudioApplicationFont(&app);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/OrvelTest/") + name + QStringLiteral(".conf"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    return result;
}
