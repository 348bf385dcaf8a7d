/*
 * Computes the length in seconds of the bar of rest in front of a score that starts on tick 0. The
 * track version finds its earliest note and sorts a copy of the tempo map, then hands both to
 * leadInSeconds. That function reads only the front tempo, so other callers must sort their list
 * first.
 */
#include "validation/sung_lead_in.h"

#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

double leadInSeconds(const MusicDocument &document, std::optional<int64_t> firstNoteTick,
                     const QList<TempoEvent> &sortedTempoMap)
{
    if (!firstNoteTick || *firstNoteTick != 0 || document.ppq < 1)
        return 0.0;
    TimeSignatureEvent first{0, 4, 4};
    if (!document.timeSignatures.isEmpty()) {
        first = *std::min_element(document.timeSignatures.cbegin(), document.timeSignatures.cend(),
                                  [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) {
                                      return a.tick < b.tick;
                                  });
    }
    // Multiplying before dividing keeps the bar exact: at 480 ppq, 6/8 gives 480 * 6 * 4 / 8 =
    // 1440 ticks. At 120 BPM that is 1440 * 60 / (120 * 480) = 1.5 seconds.
    const int64_t ticksPerBar = std::max<int64_t>(
        1, saturatingMul(saturatingMul(document.ppq, first.numerator), 4)
               / std::max<int64_t>(first.denominator, 1));
    const double bpm = sortedTempoMap.isEmpty() ? 120.0 : sortedTempoMap.front().bpm;
    // Written as a negated comparison so that a NaN tempo also ends up here.
    if (!(bpm > 0.0))
        return 0.0;
    return static_cast<double>(ticksPerBar) * 60.0 / (bpm * static_cast<double>(document.ppq));
}

double trackLeadInSeconds(const MusicDocument &document, qsizetype trackIndex)
{
    if (trackIndex < 0 || trackIndex >= document.tracks.size())
        return 0.0;
    const auto &notes = document.tracks[trackIndex].notes;
    if (notes.isEmpty())
        return 0.0;
    const int64_t first = std::min_element(notes.cbegin(), notes.cend(),
                                           [](const NoteEvent &a, const NoteEvent &b) {
                                               return a.tick < b.tick;
                                           })
                              ->tick;
    QList<TempoEvent> tempos = document.tempoMap;
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
    return leadInSeconds(document, first, tempos);
}

} // namespace orvel
