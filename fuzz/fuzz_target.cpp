/*
 * Prints the failed condition and flushes it before aborting, which skips normal exit cleanup.
 */
#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>

namespace orvel::fuzz {

void invariantBroken(const char *what)
{
    std::fprintf(stderr, "fuzz: reader broke its promise: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace orvel::fuzz
