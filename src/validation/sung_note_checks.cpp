/*
 * Decides which notes of a track cannot be sung and why, and judges and names note lengths. The
 * singability scan is one pass that carries facts about the preceding note forward, so its answers
 * depend on the notes arriving in tick order. The length helpers work in integer ticks with
 * overflow-checked products, and fall back to floating point only to word a length that has no
 * note name. The small function and action builders at the end capture or copy what they need.
 */
#include "validation/sung_note_checks.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_text.h"
#include "model/music_document.h"

#include <array>
#include <cmath>

namespace orvel {

QHash<QUuid, SynthesisGateKind> SungNoteChecks::unsingableNoteKinds(const QList<NoteEvent> &notes)
{
    LyricFactsMemo lyrics;
    return unsingableNoteKinds(notes, lyrics);
}

QHash<QUuid, SynthesisGateKind> SungNoteChecks::unsingableNoteKinds(const QList<NoteEvent> &notes,
                                                                   LyricFactsMemo &lyrics)
{
    QHash<QUuid, SynthesisGateKind> kinds;
    bool isFirst = true;
    int64_t previousEnd = 0;
    bool previousSings = true;
    bool previousStrandedSokuon = false;
    for (const NoteEvent &note : notes) {
        const LyricFactsMemo::Facts &lyric = lyrics.of(note.lyric);
        // Contact means the ticks match exactly. A gap of a single tick, or an overlap, already
        // counts as not touching.
        const bool touchesPrevious = !isFirst && previousEnd == note.tick;
        std::optional<SynthesisGateKind> kind;
        bool sings = true;
        bool reachedEnd = false;
        // The first matching reason wins, so the order of the branches decides what is reported. A
        // "ー" on the first note has nothing to prolong and gets macronAfterRest, whatever its
        // other facts say.
        if (lyric.normalizesToEmpty) {
            kind = SynthesisGateKind::emptyLyric;
        } else if (!lyric.hasMorae) {
            kind = SynthesisGateKind::undefinedLyric;
        } else if (lyric.chouonOnly && !(touchesPrevious && previousSings)) {
            kind = SynthesisGateKind::macronAfterRest;
        } else if (lyric.phonemeCount > 8) {
            kind = SynthesisGateKind::tooManyPhonemes;
        } else if (previousStrandedSokuon && touchesPrevious) {
            // Reached when the previous note was a stranded "っ" and this one touches it. With "っ"
            // at 0 to 480 and "ー" starting at 480, the "ー" gets past the macron test, because the
            // "っ" has no reason of its own, and is caught here.
            if (lyric.startsWithChouonOrSokuon)
                kind = SynthesisGateKind::afterStrandedSokuon;
        } else {
            reachedEnd = true;
        }
        if (kind) {
            kinds.insert(note.id, *kind);
            // A note with too many phonemes is reported but still counts as sung, so a "ー" that
            // touches it is not reported as well. The other reasons break that chain.
            sings = *kind == SynthesisGateKind::tooManyPhonemes;
        }
        // Only a lone "っ" that opens a phrase strands what follows it.
        const bool opensPhrase = isFirst || previousEnd < note.tick;
        previousStrandedSokuon = reachedEnd && opensPhrase && lyric.sokuonOnly;
        previousSings = sings;
        isFirst = false;
        previousEnd = note.endTick();
    }
    return kinds;
}

bool SungNoteChecks::hasNoSungNotes(const MusicDocument &document)
{
    // This has to come first: with all note tracks muted, the loop below would find nothing and
    // answer true.
    if (document.allNoteTracksMuted())
        return false;
    for (const MusicTrack &track : document.tracks) {
        if (!track.isMuted && !track.notes.isEmpty())
            return false;
    }
    return true;
}

namespace {

constexpr std::array<int64_t, 5> kTupletDivisions{3, 5, 6, 7, 9};

// Whether d lies within a tick of a multiple of t / k for one of the
// tuplet divisions k; nullopt when a product that must not overflow does.
bool nearTupletGrid(int64_t d, int64_t t, bool &overflowAtNine)
{
    for (int64_t k : kTupletDivisions) {
        const auto product = checkedMul(k, d);
        if (!product) {
            if (k == 9)
                overflowAtNine = true;
            continue;
        }
        // Scaling the length by k instead of dividing t by k avoids fractions. One tick of error
        // in d moves the remainder by k, hence the window of k + 1. With t = 60 and k = 3, lengths
        // 19, 20 and 21 leave 57, 0 and 3 and are accepted, while 22 leaves 6 and is not.
        const int64_t r = floorMod(*product, t);
        if (r < k + 1 || r > t - (k + 1))
            return true;
    }
    return false;
}

} // namespace

// Lengths or resolutions below 1 count as explainable, so callers raise nothing for them here.
bool SungNoteChecks::isExplainableLength(int64_t duration, int64_t ppq)
{
    if (duration < 1 || ppq < 1)
        return true;
    // At 480 ppq the grid is 30 ticks: 31 and 59 are each one tick off and pass, 32 goes on to the
    // tuplet test. Below 32 ppq the grid is a single tick, so every length passes.
    const int64_t s = std::max<int64_t>(ppq, 16) / 16;
    const int64_t m = duration % s;
    if (m < 2 || s - m < 2)
        return true;
    const int64_t t = std::max<int64_t>(ppq, 8) / 8;
    bool ignored = false;
    if (nearTupletGrid(duration, t, ignored))
        return true;
    // Trying the next tick as well lets a length two ticks short of a tuplet division pass. If
    // adding one overflows, the length counts as unexplained.
    const auto next = checkedAdd(duration, 1);
    if (!next)
        return false;
    bool overflowAtNine = false;
    if (nearTupletGrid(*next, t, overflowAtNine))
        return true;
    return false;
}

namespace {

struct LengthName
{
    int64_t lengthFactor; // d * lengthFactor == p * ppqFactor
    int64_t ppqFactor;
    QStringView name;
};

constexpr std::array<LengthName, 10> kLengthNames{{
    {1, 4, u"全音符"},
    {1, 2, u"2分音符"},
    {2, 3, u"付点4分音符"},
    {1, 1, u"4分音符"},
    {4, 3, u"付点8分音符"},
    {2, 1, u"8分音符"},
    {8, 3, u"付点16分音符"},
    {4, 1, u"16分音符"},
    {8, 1, u"32分音符"},
    {16, 1, u"64分音符"},
}};

} // namespace

QString SungNoteChecks::noteLengthName(int64_t ticks, int64_t ppq)
{
    const AppLanguage &language = AppLanguage::shared();
    const int64_t p = std::max<int64_t>(ppq, 1);
    for (const LengthName &entry : kLengthNames) {
        // Cross-multiplying keeps the comparison exact where a division would round. For 360 ticks
        // at 480 ppq the dotted eighth matches, since 360 * 4 equals 480 * 3. An entry whose
        // product overflows is skipped.
        const auto lhs = checkedMul(ticks, entry.lengthFactor);
        const auto rhs = checkedMul(p, entry.ppqFactor);
        if (lhs && rhs && *lhs == *rhs)
            return language.localized(entry.name.toString());
    }
    const double beats = static_cast<double>(ticks) / static_cast<double>(p);
    if (std::isfinite(beats) && beats == std::floor(beats)) {
        // Beyond this bound the value might not fit in a long long, and the cast would be
        // undefined, so larger counts are printed from the double.
        if (std::fabs(beats) < 9.2e18)
            return localizedFormat(QStringLiteral("%d拍"), static_cast<long long>(beats));
        return localizedFormat(QStringLiteral("%@拍"), QString::number(beats, 'f', 0));
    }
    // Two decimals with trailing zeros cut: 1200 ticks at 480 ppq go from "2.50" to "2.5". For 2
    // ticks "0.00" shrinks to "0", which would read as no length at all, hence the special wording
    // below.
    QString text = QString::number(beats, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("0") && ticks >= 1)
        return language.localized(QStringLiteral("0.01拍未満"));
    return localizedFormat(QStringLiteral("%@拍"), text);
}

std::function<bool(const NoteEvent &)> SungNoteChecks::hasSameTick(const NoteEvent &note)
{
    // Capturing the tick by value lets the returned function outlive the note it was made from.
    const int64_t tick = note.tick;
    return [tick](const NoteEvent &other) { return other.tick == tick; };
}

std::function<bool(const QUuid &)> SungNoteChecks::differsFromID(const QUuid &id)
{
    return [id](const QUuid &other) { return other != id; };
}

SuggestionAction SungNoteChecks::transposeAction(int64_t shift, const std::map<int64_t, QList<QUuid>> &byShift)
{
    // A shift without a group gives an action with an empty note list, not an error.
    const auto found = byShift.find(shift);
    return SuggestionAction::transposeNotes(found == byShift.end() ? QList<QUuid>() : found->second, shift);
}

} // namespace orvel
