#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// Command-line flags that only developer builds accept. A release build
// refuses to start with any of them, so the predicates below are false in
// every process that gets past start-up.
namespace DebugFlags {

// The 19 developer-only flags, in their declared order.
const QStringList &debugOnlyFlags();

// The 10 flags that mark an unattended run; each is also developer-only.
const QStringList &automationFlags();

// True when an argument after the program path is a developer-only flag.
bool isDebugInvocation(const QStringList &arguments);

// True when any argument, the program path included, is an automation flag.
bool isAutomationRun(const QStringList &arguments);

// The flag to refuse: the first developer-only flag in byte order that equals
// one of the arguments (the program path included), or nothing.
std::optional<QString> refusedFlag(const QStringList &arguments);

// The UTF-8 text written to standard error when `flag` is refused.
QByteArray refusalMessage(const QString &flag);

} // namespace DebugFlags

} // namespace orvel
