#pragma once
// One harness per reader of outside input. Each harness file defines its body
// with ORVEL_FUZZ_TARGET(name); the same source becomes a libFuzzer program
// in the clang fuzz build (ORVEL_LIBFUZZER) and a registered entry of the
// seed driver that `make test` runs in the ordinary build.
#include <cstddef>
#include <cstdint>
#include <string>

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

// What the reader made of the input, in one line ("song: 1 track, 12 notes",
// "update: 1.3 build 121"): the seed replay holds the seeds named in
// fuzz/seed-outcomes.tsv to theirs, so a harness whose reader silently
// stopped reading its seeds fails `make test`. Harness bodies say it through
// ORVEL_FUZZ_OUTCOME, which the fuzzer programs leave out.
void noteOutcome(std::string outcome);

} // namespace orvel::fuzz

#define ORVEL_FUZZ_CHECK(condition)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::orvel::fuzz::invariantBroken(#condition);                                            \
    } while (false)

#ifdef ORVEL_LIBFUZZER
#define ORVEL_FUZZ_OUTCOME(...)                                                                    \
    do {                                                                                           \
    } while (false)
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
#define ORVEL_FUZZ_OUTCOME(...) ::orvel::fuzz::noteOutcome(__VA_ARGS__)
#define ORVEL_FUZZ_TARGET(name)                                                                    \
    static void orvelFuzzBody_##name(const uint8_t *data, size_t size);                            \
    [[maybe_unused]] static const bool orvelFuzzRegistered_##name =                                \
        ::orvel::fuzz::registerTarget(#name, &orvelFuzzBody_##name);                               \
    static void orvelFuzzBody_##name(const uint8_t *data, size_t size)
#endif
