#include "web/crash_handler.h"
#include "web/crash_report_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvel;

namespace {

// The handler runs in a child that crashes; the test reads what it left.
QString crashChild(const QString &folder, int sig)
{
    const pid_t child = ::fork();
    if (child == 0) {
        CrashHandler::Facts facts{folder, QStringLiteral("1.2.0"), QStringLiteral("120"),
                                  QStringLiteral("TestOS \"quoted\" 1.0")};
        if (!CrashHandler::install(facts))
            ::_exit(3);
        if (sig == SIGSEGV) {
            volatile int *nowhere = nullptr;
            ::raise(SIGSEGV);
            *nowhere = 1;
        }
        ::raise(sig);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), sig);
    }
    const QStringList names = QDir(folder).entryList({QStringLiteral("Orvel-*-%1.ips").arg(child)});
    return names.value(0);
}

TEST(CrashHandlerTest, WritesOneReportWithTheMarkerLineAndDies)
{
    for (int sig : {SIGABRT, SIGSEGV}) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("CrashReports"));
        const QString name = crashChild(folder, sig);
        ASSERT_FALSE(name.isEmpty()) << sig;
        EXPECT_TRUE(CrashReportText::isReportName(name));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Orvel-\\d{4}-\\d\\d-\\d\\d-\\d{6}-\\d+\\.ips$"))
                        .match(name)
                        .hasMatch())
            << qPrintable(name);
        const QString path = QDir(folder).filePath(name);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("\"version\" : \"1.2.0\"")));
        EXPECT_TRUE(text.contains(QStringLiteral("\"build\" : \"120\"")));
        EXPECT_TRUE(text.contains(QStringLiteral("\"os\" : \"TestOS  quoted  1.0\"")));
        EXPECT_TRUE(text.contains(sig == SIGABRT ? QStringLiteral("\"signal\" : \"SIGABRT\"")
                                                 : QStringLiteral("\"signal\" : \"SIGSEGV\"")));
        // The parent of the crashed child is this test program.
        QFile comm(QStringLiteral("/proc/self/comm"));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        const QString self = QString::fromUtf8(comm.readAll()).trimmed();
        EXPECT_TRUE(text.contains(QStringLiteral("\"parentProc\" : \"%1\"\n").arg(self))) << qPrintable(text);
        EXPECT_FALSE(CrashReportText::hasShellMarker(text));
        EXPECT_TRUE(text.contains(QStringLiteral("Backtrace:\n")));
        EXPECT_FALSE(text.contains(QDir::homePath() + QStringLiteral("/.config")));
    }
}

TEST(CrashHandlerTest, RefusesAFolderItCannotMake)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(CrashHandler::install({dir.filePath(QStringLiteral("file/CrashReports")), "1", "1", "os"}));
}

} // namespace
