/*
 * Crashes child processes on purpose and checks the reports that CrashHandler leaves behind. Plain
 * signals are raised in a forked child, while stack overflows happen in a fresh start of the
 * program run as a death test. In both, the child installs the handler first and then dies, and
 * the parent looks in the report folder afterwards. The two processes share nothing but that
 * folder, whose path the restarted program gets through an environment variable. Exit codes 3 and
 * 4 stand for a refused install and a crash that did not kill the child.
 */
#include "app/background_task.h"
#include "editor/live_check/live_validation_worker.h"
#include "web/crash_handler.h"
#include "web/crash_report_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvel;

namespace {

// The handler runs in a child that crashes; the test reads what it left.
QString crashChild(const QString &folder, int sig)
{
    // The handler is installed only in the child, so the test program keeps its own signal
    // handling. The child leaves through _exit, which skips the exit handlers and buffered output
    // it inherited from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        CrashHandler::Facts facts{folder, QStringLiteral("1.2.0"), QStringLiteral("120"),
                                  QStringLiteral("TestOS \"quoted\" 1.0")};
        if (!CrashHandler::install(facts))
            ::_exit(3);
        if (sig == SIGSEGV) {
            // The raised signal normally ends the child at once. Should it come back, the write
            // through the null pointer causes a real fault, and volatile keeps the compiler from
            // dropping that write.
            volatile int *nowhere = nullptr;
            ::raise(SIGSEGV);
            *nowhere = 1;
        }
        ::raise(sig);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must die of the original signal: a handler that wrote its report and then exited
    // normally would fail here.
    EXPECT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), sig);
    }
    // The report's name ends in the process id, so the pattern finds only this child's file. With
    // no match, value(0) gives an empty name, which the caller checks.
    const QStringList names = QDir(folder).entryList({QStringLiteral("Orvel-*-%1.ips").arg(child)});
    return names.value(0);
}

TEST(CrashHandlerTest, WritesOneReportWithTheMarkerLineAndDies)
{
    for (int sig : {SIGABRT, SIGSEGV}) {
        QTemporaryDir dir;
        // This folder does not exist yet; installing the handler has to create it.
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
        // The report is readable and writable by its owner alone. The mask removes the file type
        // bits that st_mode also holds.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("\"version\" : \"1.2.0\"")));
        EXPECT_TRUE(text.contains(QStringLiteral("\"build\" : \"120\"")));
        // Each quote in the system name becomes a space, so it cannot end the quoted value early.
        // That is why there are two spaces on either side of the word.
        EXPECT_TRUE(text.contains(QStringLiteral("\"os\" : \"TestOS  quoted  1.0\"")));
        EXPECT_TRUE(text.contains(sig == SIGABRT ? QStringLiteral("\"signal\" : \"SIGABRT\"")
                                                 : QStringLiteral("\"signal\" : \"SIGSEGV\"")));
        // The parent of the crashed child is this test program.
        QFile comm(QStringLiteral("/proc/self/comm"));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        // The kernel ends the name with a newline, which has to go before it is compared.
        const QString self = QString::fromUtf8(comm.readAll()).trimmed();
        EXPECT_TRUE(text.contains(QStringLiteral("\"parentProc\" : \"%1\"\n").arg(self))) << qPrintable(text);
        EXPECT_FALSE(CrashReportText::hasShellMarker(text));
        EXPECT_TRUE(text.contains(QStringLiteral("Backtrace:\n")));
        // The report must not give away paths below the user's configuration folder.
        EXPECT_FALSE(text.contains(QDir::homePath() + QStringLiteral("/.config")));
    }
}

// Stays false for the whole run. Being volatile, it is read at every level, so the compiler cannot
// conclude that the recursion has no end.
volatile bool g_stopDescending = false;

// Deeper and deeper until the thread's stack runs out.
int descend(int depth)
{
    // Every level takes at least 4 KiB, so a stack of 8 MiB is used up within 2,048 levels.
    // Volatile writes keep the array from being optimised away.
    volatile char frame[4096];
    // The remainder keeps the index inside the array at any depth: level 5000 writes to element
    // 904.
    frame[depth % 4096] = char(depth);
    if (g_stopDescending)
        return frame[0];
    // The addition after the call needs this level's frame, so the compiler cannot turn the
    // recursion into a loop that uses no stack.
    return descend(depth + 1) + frame[0];
}

// Each kind of thread the program runs its own code on, made to overflow
// its stack there.
struct OverflowingThread
{
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *kind;
    // Starts the overflow on another thread and waits. It returns only if the process survived.
    void (*overflow)();
};

const OverflowingThread kOverflowingThreads[] = {
    {"PoolTask",
     [] {
         // The context object and the calling thread stay alive during the sleep, giving the pool
         // thread time to overflow. The crash ends the whole process, so the 60 seconds pass only
         // on failure.
         QObject context;
         runInBackground(&context, [] { return descend(0); }, [](int) {});
         std::this_thread::sleep_for(std::chrono::seconds(60));
     }},
    {"ScoreCheckThread",
     [] {
         // The recursion runs inside the check function, and so on the worker's own thread. Its
         // result serves as the list's size only so that the call has a use.
         LiveValidationWorker worker([](ScoreCheck &, const LiveValidationWorker::Job &) {
             return QList<ValidationIssue>(descend(0), ValidationIssue());
         });
         worker.runInBackground({});
         std::this_thread::sleep_for(std::chrono::seconds(60));
     }},
};

// Runs in the death test's child and never returns. Both of its exits end normally, which the test
// tells apart from the expected death by signal.
[[noreturn]] void overflowOn(const OverflowingThread &thread, const QString &folder)
{
    if (!CrashHandler::install({folder, QStringLiteral("1.2.0"), QStringLiteral("120"),
                                QStringLiteral("TestOS")}))
        ::_exit(3);
    thread.overflow();
    ::_exit(4);
}

class CrashHandlerOverflowTest : public ::testing::TestWithParam<OverflowingThread> {};

// A thread's stack overflow needs a signal stack of that thread's own for
// the handler to run on. The child is a fresh start of this program (the
// death test's threadsafe style) told not to give threads the sanitizer's
// own alternate stacks, so only Orvel's can catch the overflow.
TEST_P(CrashHandlerOverflowTest, AStackOverflowLeavesAReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *folderVariable = "ORVEL_TEST_CRASH_FOLDER";
    // Filled only in the parent, which therefore owns the folder and deletes it. The child runs
    // this same test body from the start, finds the variable set and uses the parent's folder.
    std::optional<QTemporaryDir> dir;
    if (!qEnvironmentVariableIsSet(folderVariable)) {
        dir.emplace();
        qputenv(folderVariable, QFile::encodeName(dir->filePath(QStringLiteral("CrashReports"))));
    }
    const QString folder = qEnvironmentVariable(folderVariable);
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    // Set before the child starts, because the sanitizer reads its options at program start. The
    // old options are kept in front and put back afterwards.
    qputenv("ASAN_OPTIONS", sanitizer + ":use_sigaltstack=0");
    EXPECT_EXIT(overflowOn(GetParam(), folder), ::testing::KilledBySignal(SIGSEGV), "");
    qputenv("ASAN_OPTIONS", sanitizer);
    // Without this the next thread kind would take itself for a child and use a folder that has
    // already been deleted.
    qunsetenv(folderVariable);

    const QStringList names = QDir(folder).entryList({QStringLiteral("Orvel-*.ips")}, QDir::Files);
    // Exactly one report: the crash must neither go unrecorded nor be written twice.
    ASSERT_EQ(names.size(), 1) << "no report from the overflowing thread";
    QFile report(QDir(folder).filePath(names.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("\"signal\" : \"SIGSEGV\"")) << text.constData();
    EXPECT_TRUE(text.contains("Backtrace:\n"));
}

INSTANTIATE_TEST_SUITE_P(ThreadKinds, CrashHandlerOverflowTest, ::testing::ValuesIn(kOverflowingThreads),
                         [](const ::testing::TestParamInfo<OverflowingThread> &info) {
                             return std::string(info.param.kind);
                         });

TEST(CrashHandlerTest, RefusesAFolderItCannotMake)
{
    QTemporaryDir dir;
    // A regular file takes the place of a parent folder, so no folder can be created below it and
    // the install has to return false.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(CrashHandler::install({dir.filePath(QStringLiteral("file/CrashReports")), "1", "1", "os"}));
}

} // namespace
