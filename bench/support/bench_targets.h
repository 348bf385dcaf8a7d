#pragma once

// Targets for benchmark figures. `make bench` prints every figure as
//   name: value unit (target < 500 ms: ok|over)
// when a target is registered for its name, so a run shows at a glance what
// falls short. A figure is either a benchmark's time per iteration, named as
// google-benchmark names the run ("BM_Validate/200000"), or one of its
// counters ("BM_ValidateScaling/ratio_200000_to_20000"). The value is
// compared in the unit it is printed in.
//
//   ORVEL_BENCH_TARGET(validate200k, "BM_Validate/200000", orvel::bench::atMost(500));
//   ORVEL_BENCH_TARGET(copyRatio, "BM_SongCopy/ratio", orvel::bench::atLeast(100));

#include <optional>
#include <string>
#include <vector>

namespace orvel::bench {

struct Target {
    enum class Kind { AtMost, AtLeast } kind = Kind::AtMost;
    double limit = 0;
    bool met(double value) const { return kind == Kind::AtMost ? value <= limit : value >= limit; }
};

inline Target atMost(double limit) { return {Target::Kind::AtMost, limit}; }
inline Target atLeast(double limit) { return {Target::Kind::AtLeast, limit}; }

// Registers the target of one figure; the last registration of a name wins.
void registerTarget(const std::string &figure, Target target);
std::optional<Target> targetFor(const std::string &figure);

// " (target < 500 ms: ok)" for a registered figure, else "".
std::string verdictText(const std::string &figure, double value, const std::string &unit);

// Prints one figure line of a measurement made outside google-benchmark's
// timing (for example a figure computed once in a set-up), with its verdict.
void printFigure(const std::string &figure, double value, const std::string &unit);

// The registered targets no figure was given a verdict against, by name:
// at the end of a whole run each is printed as "name: no figure (target
// ...)", so that a benchmark renamed or gone cannot drop its target unseen.
std::vector<std::string> targetsWithoutFigure();
std::string targetText(const std::string &figure);

struct TargetRegistration {
    TargetRegistration(const char *figure, Target target) { registerTarget(figure, target); }
};

// A benchmark repeated by its registration names its figures with the
// repeats ("ai/pitch_vibrato_120000_frames/repeats:5_median"). One marked
// here leaves them out, so that each repetition's line carries the name of
// the single figure it repeats and the aggregates follow on from it:
//   BM_CanvasRepaint/8: ... (target < 16 ms: ok)      one per repetition
//   BM_CanvasRepaint/8_median: ... (target < 10 ms: ok)
void leaveRepeatsOutOfNames(const std::string &benchmark);
bool leavesRepeatsOutOfNames(const std::string &benchmark);

struct RepeatsLeftOut {
    explicit RepeatsLeftOut(const char *benchmark) { leaveRepeatsOutOfNames(benchmark); }
};

} // namespace orvel::bench

#define ORVEL_BENCH_TARGET(id, figure, target) \
    static const ::orvel::bench::TargetRegistration orvelBenchTarget_##id(figure, target)

#define ORVEL_BENCH_REPEATS_LEFT_OUT(id, benchmark) \
    static const ::orvel::bench::RepeatsLeftOut orvelBenchRepeats_##id(benchmark)
