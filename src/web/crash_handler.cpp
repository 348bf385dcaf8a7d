/*
 * Leaves a text report behind when a fatal signal hits, then lets the signal end the process.
 * install fills the file-scope buffers, primes backtrace, sees to this thread's signal stack and
 * sets the handlers last, so handle finds everything ready. handle builds the file name and the
 * signal and time lines in stack buffers with append and appendNumber, and writes them between the
 * prepared texts. The g_ buffers are all that the two share.
 */
#include "web/crash_handler.h"

#include "base/signal_stack.h"
#include "base/support_folder.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace orvel::CrashHandler {

namespace {

// A signal added here needs a case in signalName too, or its report names it "?".
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kTextBytes = 4096;

// Prepared before any crash: the handler reads these and nothing else.
char g_folder[1024];
char g_header[kTextBytes];
// Lengths without the closing zero, so writeAll can send the buffers without measuring them.
size_t g_headerLength = 0;
char g_parentLine[512];
size_t g_parentLineLength = 0;

// `at` stays on the closing zero, so calls can follow one another on the same buffer. Text that
// does not fit is cut, and the last byte is kept for the zero.
void append(char *out, size_t &at, size_t size, const char *text)
{
    while (*text && at + 1 < size)
        out[at++] = *text++;
    out[at] = '\0';
}

// Digits come out lowest first, are padded with zeros up to `width`, and are then copied
// backwards: 7 with width 2 is stored as "7", "0" and written as "07". A negative value is written
// as 0.
void appendNumber(char *out, size_t &at, size_t size, long long value, int width = 0)
{
    char digits[24];
    int n = 0;
    unsigned long long v = value < 0 ? 0ull : (unsigned long long)value;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 23);
    while (n < width && n < 23)
        digits[n++] = '0';
    while (n > 0 && at + 1 < size)
        out[at++] = digits[--n];
    out[at] = '\0';
}

// Civil date from days since 1970 (Howard Hinnant's algorithm): no library
// call, so it is safe in the handler.
void utcStamp(time_t seconds, int parts[6])
{
    // Years are counted from 1 March, which puts the leap day last. Day 19782 gives z 739250, era
    // 5, doe 8765, yoe 23, doy 365 and mp 11, so d is 29 and m is 2; January and February belong
    // to the next civil year, hence 2024-02-29.
    const long long days = seconds / 86400;
    long long rest = seconds % 86400;
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    parts[0] = int(yoe + era * 400 + (m <= 2));
    parts[1] = int(m);
    parts[2] = int(d);
    // A rest of 45296 seconds gives 12, 34 and 56.
    parts[3] = int(rest / 3600);
    parts[4] = int(rest % 3600 / 60);
    parts[5] = int(rest % 60);
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "?";
}

void writeAll(int fd, const char *text, size_t length)
{
    // write may take only part of the text, so the loop goes on from where it stopped. On an error
    // or no progress the rest of this text is dropped.
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void handle(int sig)
{
    int t[6];
    utcStamp(::time(nullptr), t);
    char path[1200];
    size_t at = 0;
    // The name has the form "Orvel-2024-02-29-123456-4321.ips". Fixed widths make names sort by
    // time, which scanCrashReports relies on, and isReportName expects this beginning and ending.
    append(path, at, sizeof path, g_folder);
    append(path, at, sizeof path, "/Orvel-");
    appendNumber(path, at, sizeof path, t[0], 4);
    append(path, at, sizeof path, "-");
    appendNumber(path, at, sizeof path, t[1], 2);
    append(path, at, sizeof path, "-");
    appendNumber(path, at, sizeof path, t[2], 2);
    append(path, at, sizeof path, "-");
    appendNumber(path, at, sizeof path, t[3], 2);
    appendNumber(path, at, sizeof path, t[4], 2);
    appendNumber(path, at, sizeof path, t[5], 2);
    append(path, at, sizeof path, "-");
    // The process id keeps apart two processes that crash within the same second.
    appendNumber(path, at, sizeof path, ::getpid());
    append(path, at, sizeof path, ".ips");

    // O_EXCL refuses a name that already exists, so an earlier report is not overwritten. If the
    // open fails there is no report, but the signal still takes its course below.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, g_header, g_headerLength);
        char line[256];
        size_t n = 0;
        append(line, n, sizeof line, "\"signal\" : \"");
        append(line, n, sizeof line, signalName(sig));
        append(line, n, sizeof line, "\"\n\"time\" : \"");
        appendNumber(line, n, sizeof line, t[0], 4);
        append(line, n, sizeof line, "-");
        appendNumber(line, n, sizeof line, t[1], 2);
        append(line, n, sizeof line, "-");
        appendNumber(line, n, sizeof line, t[2], 2);
        append(line, n, sizeof line, " ");
        appendNumber(line, n, sizeof line, t[3], 2);
        append(line, n, sizeof line, ":");
        appendNumber(line, n, sizeof line, t[4], 2);
        append(line, n, sizeof line, ":");
        appendNumber(line, n, sizeof line, t[5], 2);
        append(line, n, sizeof line, " UTC\"\n");
        writeAll(fd, line, n);
        // CrashReportText::hasShellMarker looks for this line, so its spelling must match there.
        writeAll(fd, g_parentLine, g_parentLineLength);
        writeAll(fd, "Backtrace:\n", 11);
        void *frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The default action: a core dump or the end, as without the handler.
    struct sigaction fallback {};
    // SA_RESETHAND has already put the default back; this sets it explicitly. The signal stays
    // blocked while its handler runs, so the raised one takes effect when handle returns.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
}

// Text that does not fit together with its closing zero is refused whole, not cut: 1023 bytes fit
// a buffer of 1024, 1024 bytes do not.
bool copyInto(char *out, size_t size, const QByteArray &text)
{
    if (size_t(text.size()) + 1 > size)
        return false;
    std::memcpy(out, text.constData(), size_t(text.size()));
    out[text.size()] = '\0';
    return true;
}

// One line, quotes and backslashes taken out, so the text stays one value.
QByteArray plain(const QString &text)
{
    QByteArray out = text.toUtf8();
    // Working byte by byte cannot damage other characters, because the bytes of a longer UTF-8
    // sequence are all above the ASCII range.
    for (char &c : out)
        if (c == '"' || c == '\\' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

} // namespace

QString parentProcessName()
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(::getppid()));
    if (!comm.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // The kernel ends the name with a line feed. Left in, plain would turn it into a blank, and
    // "sh " would no longer match the shell marker.
    return QString::fromUtf8(comm.readAll()).trimmed();
}

bool install(const Facts &facts)
{
    if (!SupportFolder::makePrivateFolders(facts.folder)) // false for no folder too
        return false;
    // Sets access for the owner alone, whatever mode the folder had before.
    QFile::setPermissions(facts.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray header = "\"app\" : \"Orvel\"\n\"version\" : \"" + plain(facts.version) +
                              "\"\n\"build\" : \"" + plain(facts.build) + "\"\n\"os\" : \"" +
                              plain(facts.osText) + "\"\n";
    const QByteArray parent = "\"parentProc\" : \"" + plain(parentProcessName()) + "\"\n";
    // encodeName gives the bytes the file system uses, which is what open needs inside the
    // handler.
    if (!copyInto(g_folder, sizeof g_folder, QFile::encodeName(facts.folder)) ||
        !copyInto(g_header, sizeof g_header, header) ||
        !copyInto(g_parentLine, sizeof g_parentLine, parent))
        return false;
    g_headerLength = size_t(header.size());
    g_parentLineLength = size_t(parent.size());

    // backtrace() loads its unwinder on first use, which allocates: do it
    // now rather than inside the handler.
    void *frames[4];
    ::backtrace(frames, 4);

    // This thread's; every other thread takes its own when it starts work.
    if (!SignalStack::ensureForThisThread())
        return false;
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK runs the handler on the alternate stack, without which a stack overflow would
    // leave it no room. SA_RESETHAND makes a second fault of the same kind inside the handler end
    // the process instead of looping.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    bool ok = true;
    // sigaction stands before `&& ok`, so one failure does not keep the remaining signals from
    // being set.
    for (int sig : kSignals)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace orvel::CrashHandler
