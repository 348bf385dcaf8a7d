// Test entry for headless areas: a QCoreApplication for event loops and
// signals, and Qt's test mode so settings and data folders never touch the
// real user's files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelTest"));
    // One settings file and data folder per test process: ctest runs several
    // at once, and a language or setting one of them stores must not reach
    // another that is starting.
    const QString name = QStringLiteral("OrvelTest-%1").arg(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(name);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/OrvelTest/") + name + QStringLiteral(".conf"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    return result;
}
