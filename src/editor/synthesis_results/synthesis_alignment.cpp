/*
 * Compares the timing of phonemes with that of the score, and finds and moves phoneme boundaries.
 * Two clocks meet here: phoneme times include the lead-in, and subtracting the display offset
 * gives score time. Conversion between ticks and seconds comes in as callbacks, so no tempo is
 * handled here. An index found by phonemeBoundaryNear() can be passed to movedPhonemeBoundary()
 * for the same list.
 */
#include "editor/synthesis_results/synthesis_alignment.h"

#include "base/checked_arithmetic.h"
#include "base/text_format.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {
constexpr double kLeadInTolerance = 0.2;
}

bool isPausePhoneme(const QString &symbol)
{
    return symbol == QLatin1String("sil") || symbol == QLatin1String("pau")
           || symbol == QLatin1String("br") || symbol == QLatin1String("cl");
}

// Looks at every note of every track, so neither has to be in time order.
std::optional<int64_t> firstNoteTick(const MusicDocument &document)
{
    std::optional<int64_t> first;
    for (const MusicTrack &track : document.tracks) {
        for (const NoteEvent &note : track.notes) {
            if (!first || note.tick < *first)
                first = note.tick;
        }
    }
    return first;
}

std::optional<QString> leadInMismatchMessage(const QList<Phoneme> &phonemes,
                                             std::optional<int64_t> firstNoteTick,
                                             double displayOffsetSec,
                                             const std::function<double(int64_t)> &secondsAtTick)
{
    if (!firstNoteTick)
        return std::nullopt;
    const auto sung = std::find_if(phonemes.cbegin(), phonemes.cend(),
                                   [](const Phoneme &p) { return !isPausePhoneme(p.symbol); });
    if (sung == phonemes.cend())
        return std::nullopt;
    // If the first sung phoneme starts at 2.0 s and the first note at 0.5 s, the lead-in is 1.5 s;
    // against an offset of 1.2 s the difference is +0.3 s and is reported.
    const double fromPhonemes = static_cast<double>(sung->startNS) / phonemeUnitsPerSecond
                                - secondsAtTick(*firstNoteTick);
    const double difference = fromPhonemes - displayOffsetSec;
    // Negated so that a NaN difference yields no message.
    if (!(std::fabs(difference) > kLeadInTolerance))
        return std::nullopt;
    return formatText(QStringLiteral("[F0 offset] mismatch: lead-in from phonemes %.3f s, from score "
                                     "%.3f s (diff %+.3f s, firstNoteTick=%ld)"),
                      {fromPhonemes, displayOffsetSec, difference,
                       static_cast<long long>(*firstNoteTick)});
}

std::optional<qsizetype> phonemeBoundaryNear(const QList<Phoneme> &phonemes, double x,
                                             double tolerance, double displayOffsetSec,
                                             double pixelsPerTick,
                                             const std::function<int64_t(double)> &tickAtSeconds)
{
    std::optional<qsizetype> best;
    double bestDistance = 0.0;
    // Starts at 1 because row 0 has no row before it to share a boundary with.
    for (qsizetype i = 1; i < phonemes.size(); ++i) {
        const double scoreTime =
            static_cast<double>(phonemes[i].startNS) / phonemeUnitsPerSecond - displayOffsetSec;
        const double boundaryX = static_cast<double>(tickAtSeconds(scoreTime)) * pixelsPerTick;
        const double distance = std::fabs(boundaryX - x);
        // Once taken as the best, a NaN distance could not be displaced, since every comparison
        // with it is false.
        if (std::isnan(distance))
            continue;
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best && bestDistance < tolerance)
        return best;
    return std::nullopt;
}

std::optional<QList<Phoneme>> movedPhonemeBoundary(const QList<Phoneme> &phonemes,
                                                   qsizetype index, double seconds)
{
    if (index < 0 || index >= phonemes.size() || !std::isfinite(seconds))
        return std::nullopt;
    const double target = std::max(seconds, 0.0) * phonemeUnitsPerSecond;
    // Converting a double beyond the range of int64_t is undefined, so such a time is refused
    // before the cast.
    if (target >= static_cast<double>(kInt64Max))
        return std::nullopt;
    // With the previous row starting at 1000 and this one ending at 5000, the boundary is held to
    // 1001 to 4999, leaving both rows at least one unit long.
    const int64_t lower = index == 0 ? 1 : saturatingAdd(phonemes[index - 1].startNS, 1);
    const int64_t upper = saturatingSub(phonemes[index].endNS, 1);
    // std::clamp requires its lower bound not to exceed the upper one.
    if (upper < lower)
        return std::nullopt;
    const int64_t start = std::clamp(static_cast<int64_t>(target), lower, upper);
    QList<Phoneme> moved = phonemes;
    moved[index].startNS = start;
    // Both sides of the boundary are written, so the two rows meet without a gap or overlap.
    if (index > 0)
        moved[index - 1].endNS = start;
    return moved;
}

} // namespace orvel
