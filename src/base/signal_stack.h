#pragma once

namespace orvel {

// A crash handler runs on the alternate signal stack (SA_ONSTACK), which
// is set per thread: without one, a thread whose own stack overflowed has
// nowhere to run the handler, and the process dies without a report. Every
// thread Orvel runs code on calls ensureForThisThread() when it starts its
// work (pool tasks, the WAV reader, the first audio callback, the command
// channel's threads, the score check's own thread): the first call gives
// the thread a stack of its own, later calls cost a check of a thread-local
// flag. The stack goes when the thread ends, and whatever the thread had
// before (a sanitizer's own) is put back then.
namespace SignalStack {

inline constexpr unsigned long kBytes = 64 * 1024;

// False when no stack could be set for this thread.
bool ensureForThisThread();

} // namespace SignalStack

} // namespace orvel
