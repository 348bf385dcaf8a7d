/*
 * Finds the application's executable, tells whether the user already runs it, and starts it
 * detached from the bridge. makeLauncher ties these together: it settles the executable's path
 * once and hands out callbacks, so nothing is started until the launch callback is called. A start
 * goes through two forks, and a pipe carries an errno value back from whichever step failed.
 */
#include "app_launcher.h"

#include "diagnostics.h"
#include "settings_file.h"
#include "support_paths.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace orvel_mcp {

namespace {

// Bounds the wait in poll for the outcome of a start, here 20 seconds.
constexpr int kStartReportTimeoutMs = 20000;

std::optional<std::string> readLink(const std::string &path)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts a long target without an error and adds no terminator, so a result that fills
    // the buffer may be incomplete and counts as a failure; 4095 bytes is the longest target
    // accepted.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/usr/bin/x" gives "/usr/bin", while "/x" gives "/" rather than an empty string.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string baseName(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isExecutableFile(const std::string &path)
{
    struct stat info {};
    // stat follows links, so a link to a program passes; the regular-file test is needed because
    // folders can carry the execute bit too.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isProcessId(const char *name)
{
    if (*name == '\0')
        return false;
    for (const char *c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execDetached(const char *executable, int reportFd)
{
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        // If the bridge itself had a standard descriptor closed, open may have returned 0, 1 or 2,
        // and closing that would undo the redirection.
        if (devNull > 2)
            ::close(devNull);
    }
    // The bridge ignores SIGPIPE; the application must start with the default.
    ::signal(SIGPIPE, SIG_DFL);
    // The signal mask survives exec, so a signal blocked in the bridge would stay blocked in the
    // application.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
#ifdef SYS_close_range
    ::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
#endif
    char *const argv[] = {const_cast<char *>(executable), nullptr};
    ::execve(executable, argv, environ);
    // Reached only when execve failed, as a successful one does not return.
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

void waitForChild(pid_t child)
{
    // A signal can interrupt the wait before the child is reaped, hence the retry.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The report pipe is closed on exec: end of file means the program started,
// an errno value means it did not.
std::optional<int> readStartReport(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, kStartReportTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return std::nullopt; // no report in time: the start counts as requested
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error))
        return error;
    return std::nullopt;
}

} // namespace

std::optional<std::string> ownExecutablePath() { return readLink("/proc/self/exe"); }

std::optional<std::string> findApplicationExecutable(const std::string &bridgeFolder,
                                                     const std::string &searchPath)
{
    const std::string beside = bridgeFolder + "/" + kApplicationExecutableName;
    if (isExecutableFile(beside))
        return beside;
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        // min turns "not found" into the end of the string, so the last entry is searched too:
        // "/a:/b" gives 0 to 2, then 3 to 5, and start becomes 6, past the size of 5, which ends
        // the loop.
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        // Only absolute entries: a relative one would depend on the client's folder.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = folder + "/" + kApplicationExecutableName;
            if (isExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool isApplicationRunning(const std::string &procRoot, uid_t user, const std::string &executableName)
{
    DIR *folder = ::opendir(procRoot.c_str());
    if (!folder)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(folder)) {
        if (!isProcessId(entry->d_name))
            continue;
        const std::string processFolder = procRoot + "/" + entry->d_name;
        struct stat info {};
        // A process may exit during the scan, so a failed lstat or an unreadable exe link skips
        // the entry instead of ending the search.
        if (::lstat(processFolder.c_str(), &info) != 0 || info.st_uid != user)
            continue;
        std::optional<std::string> executable = readLink(processFolder + "/exe");
        if (!executable)
            continue;
        // A rebuilt application still runs from its replaced file.
        constexpr std::string_view deleted = " (deleted)";
        // "/opt/orvel (deleted)" becomes "/opt/orvel", whose base name can then match.
        if (executable->size() > deleted.size() && executable->ends_with(deleted))
            executable->resize(executable->size() - deleted.size());
        if (baseName(*executable) == executableName) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

std::optional<std::string> startDetached(const std::string &executable)
{
    int report[2];
    // Close-on-exec is what makes a successful exec visible: it closes the write end, and the
    // reader sees end of file.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return std::string(std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, because the close calls may overwrite errno.
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return std::string(std::strerror(error));
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        // The second fork leaves the application in the new session without being its leader, so
        // it cannot acquire a controlling terminal, and lets the middle process exit at once.
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
            ::_exit(1);
        }
        if (grandchild > 0)
            ::_exit(0); // the application is adopted by init, never our zombie
        execDetached(executable.c_str(), report[1]);
    }
    ::close(report[1]);
    // Reaps the middle process, which lives only until its fork returns, so this wait is short and
    // leaves no zombie.
    waitForChild(child);
    // The bridge's own write end must be closed before this read; while it stayed open, a
    // successful exec would bring no end of file and the wait would run to its timeout.
    const std::optional<int> error = readStartReport(report[0]);
    ::close(report[0]);
    if (error)
        return std::string(std::strerror(*error));
    return std::nullopt;
}

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Counts from an unspecified start and ignores changes to the wall clock, so only differences
    // between two readings mean anything.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void sleepSeconds(double seconds)
{
    // Written as a negation so that NaN returns here as well as zero and negative values.
    if (!(seconds > 0))
        return;
    timespec remaining{};
    // 2.25 seconds becomes 2 in tv_sec and 250000000 in tv_nsec.
    remaining.tv_sec = static_cast<time_t>(seconds);
    remaining.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // An interrupted nanosleep stores the time left in the same variable, so the next round sleeps
    // only the rest.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

std::optional<McpBridgeLauncher> makeLauncher()
{
    if (socketPathOverridden())
        return std::nullopt;
    const std::optional<std::string> self = ownExecutablePath();
    if (!self)
        return std::nullopt;
    const char *searchPath = std::getenv("PATH");
    // Without PATH the search string is empty, and only the bridge's own folder is tried.
    const std::optional<std::string> application =
        findApplicationExecutable(folderOf(*self), searchPath ? searchPath : "");
    if (!application)
        return std::nullopt;

    McpBridgeLauncher launcher;
    // The setting is read from the file at each call, so a change made while the bridge runs is
    // noticed.
    launcher.isEnabled = [] { return settingIsOn(readGeneralSetting(settingsFilePath(), "orvelMcpEnabled")); };
    launcher.isRunning = [] { return isApplicationRunning("/proc", ::getuid()); };
    // The path is captured by value, since the local optional is gone by the time this runs.
    launcher.launch = [path = *application] { return startDetached(path); };
    launcher.sleep = sleepSeconds;
    launcher.now = monotonicSeconds;
    launcher.log = writeLogLine;
    return launcher;
}

} // namespace orvel_mcp
