#pragma once
// One harness per reader of outside input. Each harness file defines its body
// with ORVEL_FUZZ_TARGET(name); the same source becomes a libFuzzer program
// in the clang fuzz build (ORVEL_LIBFUZZER) and a registered entry of the
// seed driver that `make test` runs in the ordinary build.
#include <cstddef>
#include <cstdint>

namespace orvel::fuzz {

using FuzzBody = void (*)(const uint8_t *data, size_t size);

// Registers a harness body for the seed driver; returns true so it can seed
// a static initialiser.
bool registerTarget(const char *name, FuzzBody body);

// Makes the run quiet and repeatable: Qt's log goes nowhere (readers report
// repairs through qWarning, which would drown the fuzzer's own output) and
// settings or data folders never touch the user's files.
void prepareProcess();

// Stops the process with `what` on standard error when a reader breaks its
// own promise; the fuzzer records the input as a crash.
[[noreturn]] void invariantBroken(const char *what);

} // namespace orvel::fuzz

#define ORVEL_FUZZ_CHECK(condition)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::orvel::fuzz::invariantBroken(#condition);                                            \
    } while (false)

#ifdef ORVEL_LIBFUZZER
#define ORVEL_FUZZ_TARGET(name)                                                                    \
    static void orvelFuzzBody_##name(const uint8_t *data, size_t size);                            \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                           \
    {                                                                                              \
        ::orvel::fuzz::prepareProcess();                                                           \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                        \
    {                                                                                              \
        orvelFuzzBody_##name(data, size);                                                          \
        return 0;                                                                                  \
    }                                                                                              \
    static void orvelFuzzBody_##name(const uint8_t *data, size_t size)
#else
#define ORVEL_FUZZ_TARGET(name)                                                                    \
    static void orvelFuzzBody_##name(const uint8_t *data, size_t size);                            \
    [[maybe_unused]] static const bool orvelFuzzRegistered_##name =                                \
        ::orvel::fuzz::registerTarget(#name, &orvelFuzzBody_##name);                               \
    static void orvelFuzzBody_##name(const uint8_t *data, size_t size)
#endif
