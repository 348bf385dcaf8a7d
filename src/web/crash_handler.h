#pragma once

#include <QString>

namespace orvel {

// Writes a crash report when the program dies of SIGSEGV, SIGBUS, SIGILL,
// SIGFPE or SIGABRT: "Orvel-<UTC yyyy-MM-dd-HHmmss>-<pid>.ips" in `folder`,
// holding the version, build, OS, signal, time, the parent process's name
// and the backtrace, nothing else. Everything but the time, the signal and
// the backtrace is prepared here, so the handler only does what is safe in
// a signal handler; then the signal takes its default course.
namespace CrashHandler {

struct Facts {
    QString folder;
    QString version;
    QString build;
    QString osText;
};

// False when the folder cannot be made or a handler cannot be set.
bool install(const Facts &facts);

// The name of the process that started this one (/proc/<ppid>/comm).
QString parentProcessName();

} // namespace CrashHandler

} // namespace orvel
