/*
 * Forces numbers into ranges the model can hold, and measures how deeply XML nests from its raw
 * bytes, without building a tree.
 */
#include "model/ticks.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

int64_t clampToInt(double value, int64_t lower, int64_t upper)
{
    // Bounds given the wrong way round collapse to lower.
    return clampDoubleToInt64(value, lower, std::max(lower, upper), 0);
}

int64_t clampTo127(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return clampDoubleToInt64(value, 0, 127, 0);
}

int64_t clampToTickRange(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return clampDoubleToInt64(value, 0, tickCeiling, 0);
}

int64_t clampTick(int64_t value, int64_t lower, int64_t upper)
{
    // std::clamp needs ordered bounds, so an upper below lower is raised to it and the result is
    // lower.
    return std::clamp(value, lower, std::max(lower, upper));
}

int xmlElementDepth(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const char *data = bytes.constData();
    qsizetype depth = 0;
    qsizetype deepest = 0;
    qsizetype i = 0;
    while (i < size) {
        if (data[i] != '<') {
            ++i;
            continue;
        }
        if (i + 1 >= size)
            break;
        const char next = data[i + 1];
        if (next == '!' || next == '?') {
            // Declarations and comments count nothing; their inner text is
            // scanned like any other.
            ++i;
            continue;
        }
        const qsizetype close = bytes.indexOf('>', i + 1);
        if (close < 0)
            break;
        // A closing tag goes up one level, an opening tag goes down one, and a self-closing tag
        // does neither: <a><b/><c></c></a> runs 1, 1, 2, 1, 0 and gives 2.
        if (next == '/') {
            --depth;
        } else if (data[close - 1] != '/') {
            ++depth;
            deepest = std::max(deepest, depth);
            if (deepest > xmlDepthLimit)
                break;
        }
        i = close + 1;
    }
    return static_cast<int>(deepest);
}

} // namespace orvel
