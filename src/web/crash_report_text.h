#pragma once

#include <QString>

namespace orvel {

// What the scan needs to know about a crash report's name and text.
namespace CrashReportText {

inline constexpr int kLargestReportBytes = 1024 * 1024;

// "Orvel-….ips", case-sensitive.
bool isReportName(const QString &fileName);
// The report of a run whose parent was an interactive shell (sh, bash,
// dash, zsh, ksh, fish): never sent or shown.
bool hasShellMarker(const QString &text);
// The report without what names the user or the machine: the home folder
// becomes "/home/USER", the account name (3 characters or more) "USER",
// and the values of the four identifier keys "(伏せました)".
QString redact(const QString &text, const QString &homeFolder);

} // namespace CrashReportText

} // namespace orvel
