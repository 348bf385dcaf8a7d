/*
 * Scores every non-empty group of notes against the distinct lyric ticks, starting with the
 * narrowest tolerance and stopping at the first one where some group hits a lyric.
 * rankChannelsByLyricTiming only splits a track into groups and passes them to
 * rankGroupsByLyricTiming, which gets one row per group from scoreOf and sorts the rows with
 * ranksBefore. sameStanding has to weigh the same criteria as ranksBefore, because a tie is read
 * from the two leading rows.
 */
#include "import/midi/midi_lyric_timing_ranking.h"

#include "base/checked_arithmetic.h"
#include "import/midi/midi_conventions.h"

#include <algorithm>

namespace orvel {

namespace {

using Score = MIDILyricTimingRanking::Score;

// The distinct start ticks of a group, ascending, with how many notes start at each.
using StartCounts = QMap<int64_t, int64_t>;

// Needs an ascending list: the first value not below `low` settles the question.
bool anyWithin(const QList<int64_t> &sorted, int64_t low, int64_t high)
{
    const auto it = std::lower_bound(sorted.cbegin(), sorted.cend(), low);
    return it != sorted.cend() && *it <= high;
}

// Lyrics and starts are counted separately, since two lyrics can share one start. With two notes
// at 0, one at 480, lyrics at 10 and 960 and tolerance 60, the row has hits 1, matched 1, onsets 2
// and mono 0.
Score scoreOf(int64_t key, const StartCounts &starts, const QList<int64_t> &lyricSet,
              int64_t tolerance)
{
    Score score;
    score.ch = key;
    const QList<int64_t> startTicks = starts.keys();
    score.onsets = startTicks.size();
    for (int64_t lyric : lyricSet) {
        if (anyWithin(startTicks, saturatingSub(lyric, tolerance), saturatingAdd(lyric, tolerance)))
            ++score.hits;
    }
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        if (!anyWithin(lyricSet, saturatingSub(it.key(), tolerance),
                       saturatingAdd(it.key(), tolerance)))
            continue;
        ++score.matched;
        if (it.value() == 1)
            ++score.mono;
    }
    return score;
}

// Equal on all three criteria of the order (the key aside).
bool sameStanding(const Score &a, const Score &b)
{
    const auto atLeastOne = [](int64_t x) { return std::max<int64_t>(1, x); };
    // Shares are compared by cross-multiplying, which avoids rounding: 3 of 4 and 6 of 8 both give
    // 24.
    return a.hits == b.hits &&
           saturatingMul(a.matched, b.onsets) == saturatingMul(b.matched, a.onsets) &&
           saturatingMul(a.mono, atLeastOne(b.matched)) ==
               saturatingMul(b.mono, atLeastOne(a.matched));
}

} // namespace

QList<int64_t> MIDILyricTimingRanking::tolerances(int64_t ppq, bool widen)
{
    const int64_t t = midi::placementWindow(ppq);
    if (!widen)
        return {t};
    // No step is narrower than the placement window. With a window of 60 and ppq 480 the steps are
    // 60, 120, 240 and 480.
    return {t, std::max(t, ppq / 4), std::max(t, ppq / 2), std::max(t, ppq)};
}

bool MIDILyricTimingRanking::ranksBefore(const Score &a, const Score &b)
{
    if (a.hits != b.hits)
        return a.hits > b.hits;
    // Counts are bounded by the note limit, so these products cannot overflow.
    const int64_t shareA = saturatingMul(a.matched, b.onsets);
    // 3 matched of 4 starts against 5 of 8 compares 24 with 20, so the first row leads.
    const int64_t shareB = saturatingMul(b.matched, a.onsets);
    if (shareA != shareB)
        return shareA > shareB;
    const int64_t monoA = saturatingMul(a.mono, std::max<int64_t>(1, b.matched));
    const int64_t monoB = saturatingMul(b.mono, std::max<int64_t>(1, a.matched));
    if (monoA != monoB)
        return monoA > monoB;
    // Keys are unique within a ranking, so this last step leaves no two rows equal and the order
    // is repeatable.
    return a.ch < b.ch;
}

MIDILyricTimingRanking::Result
MIDILyricTimingRanking::rankGroupsByLyricTiming(const QMap<int64_t, QList<NoteEvent>> &groups,
                                                const QList<int64_t> &lyricTicks, int64_t ppq,
                                                bool widen)
{
    if (lyricTicks.isEmpty() || groups.isEmpty())
        return {};
    QList<int64_t> lyricSet = lyricTicks;
    std::sort(lyricSet.begin(), lyricSet.end());
    lyricSet.erase(std::unique(lyricSet.begin(), lyricSet.end()), lyricSet.end());

    QMap<int64_t, StartCounts> starts;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // An empty group gets no row and does not appear in the ranking.
        if (it.value().isEmpty())
            continue;
        StartCounts &counts = starts[it.key()];
        for (const NoteEvent &note : it.value())
            ++counts[note.tick];
    }

    QList<int64_t> tried;
    for (int64_t tolerance : tolerances(ppq, widen)) {
        // A small ppq can make several steps equal, and a repeat would only give the same rows
        // again.
        if (tried.contains(tolerance))
            continue;
        tried.append(tolerance);
        QList<Score> rows;
        for (auto it = starts.cbegin(); it != starts.cend(); ++it)
            rows.append(scoreOf(it.key(), it.value(), lyricSet, tolerance));
        std::sort(rows.begin(), rows.end(), ranksBefore);
        // Hits are the first sorting criterion, so a leading row without hits means that no group
        // has one.
        if (rows.isEmpty() || rows.first().hits < 1)
            continue;
        Result result;
        for (const Score &row : std::as_const(rows))
            result.ranking.append(row.ch);
        // The ranking is filled for a tie too, with the lower key first, so a caller may still
        // take its first entry.
        if (rows.size() >= 2 && sameStanding(rows.at(0), rows.at(1)))
            result.choice = {Choice::Kind::tie, 0};
        else
            result.choice = {Choice::Kind::key, rows.first().ch};
        return result;
    }
    return {};
}

MIDILyricTimingRanking::Result MIDILyricTimingRanking::rankChannelsByLyricTiming(
    const QList<NoteEvent> &notes, const QList<int> &channels, const QList<int64_t> &lyricTicks,
    int64_t ppq, bool widen)
{
    QMap<int64_t, QList<NoteEvent>> groups;
    // Notes and channels are paired by position; the surplus of the longer list is ignored.
    const qsizetype count = std::min(notes.size(), channels.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (channels.at(i) != midi::drumChannel)
            groups[channels.at(i)].append(notes.at(i));
    }
    return rankGroupsByLyricTiming(groups, lyricTicks, ppq, widen);
}

} // namespace orvel
