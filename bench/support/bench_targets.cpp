/*
 * Holds the targets, the figures already judged and the benchmarks that leave out their repeats,
 * in tables shared by the whole program. A verdict looks up its target and records the figure's
 * name; the list of targets without a figure is what remains, so it means something only after the
 * figures have been reported.
 */
#include "support/bench_targets.h"

#include <cstdio>
#include <map>
#include <set>

namespace orvel::bench {
namespace {

// Built on first use, because targets are registered by static objects in other files, which may
// be constructed before this file's own statics.
std::map<std::string, Target> &targets()
{
    static std::map<std::string, Target> table;
    return table;
}

std::set<std::string> &judgedFigures()
{
    static std::set<std::string> judged;
    return judged;
}

std::set<std::string> &repeatsLeftOut()
{
    static std::set<std::string> benchmarks;
    return benchmarks;
}

std::string shortest(double value)
{
    char text[64];
    // Six significant digits without trailing zeros: 500 gives "500" and 0.5 gives "0.5".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

void registerTarget(const std::string &figure, Target target)
{
    targets()[figure] = target;
}

std::optional<Target> targetFor(const std::string &figure)
{
    const auto found = targets().find(figure);
    if (found == targets().end())
        return std::nullopt;
    return found->second;
}

std::string targetText(const std::string &figure)
{
    const std::optional<Target> target = targetFor(figure);
    if (!target)
        return {};
    std::string text = target->kind == Target::Kind::AtMost ? "< " : ">= ";
    return text + shortest(target->limit);
}

std::string verdictText(const std::string &figure, double value, const std::string &unit)
{
    const std::optional<Target> target = targetFor(figure);
    if (!target)
        return {};
    // Asking for the text is what marks a figure as judged, so a figure reported without this call
    // still counts as missing. Names without a target return earlier and are not recorded.
    judgedFigures().insert(figure);
    std::string text = " (target " + targetText(figure);
    if (!unit.empty())
        text += " " + unit;
    // Both kinds of target share the word for a miss: 80 against at least 100 reads "(target >=
    // 100: over)". A value equal to the limit passes.
    text += target->met(value) ? ": ok)" : ": over)";
    return text;
}

std::vector<std::string> targetsWithoutFigure()
{
    std::vector<std::string> missing;
    for (const auto &[figure, target] : targets()) {
        if (!judgedFigures().count(figure))
            missing.push_back(figure);
    }
    return missing;
}

void leaveRepeatsOutOfNames(const std::string &benchmark)
{
    repeatsLeftOut().insert(benchmark);
}

bool leavesRepeatsOutOfNames(const std::string &benchmark)
{
    return repeatsLeftOut().count(benchmark) != 0;
}

void printFigure(const std::string &figure, double value, const std::string &unit)
{
    std::printf("%s: %.3f%s%s%s\n", figure.c_str(), value, unit.empty() ? "" : " ", unit.c_str(),
                verdictText(figure, value, unit).c_str());
    // Pushes the line out at once, so it is not lost in the buffer if the run later aborts.
    std::fflush(stdout);
}

} // namespace orvel::bench
