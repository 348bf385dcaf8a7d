#pragma once

#include <ctime>

namespace orvel::bench {

// The calling thread's own CPU time, user and system, in milliseconds: what
// the thread itself worked, whatever else the machine ran meanwhile and
// however long it waited for a disk.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace orvel::bench
