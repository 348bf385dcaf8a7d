#include "validation/cleanup/standalone_kana_passes.h"

#include "base/checked_arithmetic.h"
#include "base/text_set.h"
#include "lyrics/lyric_syllables.h"
#include "validation/cleanup/cleanup_pass_support.h"
#include "validation/validation_helpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace orvel {

namespace {

using Support = CleanupPassSupport;

const QString &sokuonHiragana()
{
    static const QString text = QStringLiteral("っ");
    return text;
}

bool isLoneSokuon(const QString &trimmed)
{
    return trimmed == u"っ" || trimmed == u"ッ";
}

const TextSet &mergeableSmallKana()
{
    static const TextSet set{
        QStringLiteral("ゃ"), QStringLiteral("ゅ"), QStringLiteral("ょ"), QStringLiteral("ャ"),
        QStringLiteral("ュ"), QStringLiteral("ョ"), QStringLiteral("ぁ"), QStringLiteral("ぃ"),
        QStringLiteral("ぅ"), QStringLiteral("ぇ"), QStringLiteral("ぉ"), QStringLiteral("ァ"),
        QStringLiteral("ィ"), QStringLiteral("ゥ"), QStringLiteral("ェ"), QStringLiteral("ォ"),
    };
    return set;
}

// B follows A closely enough to be sung with it; an overlap counts.
bool adjacent(const NoteEvent &a, const NoteEvent &b, int64_t gapLimit)
{
    return saturatingSub(b.tick, a.endTick()) < gapLimit;
}

// What a track's walk sees: the notes as they were when the track's turn
// began (a shared copy, untouched by the writes) and their start order.
struct TrackSnapshot {
    NoteList notes;
    std::vector<qsizetype> order;

    explicit TrackSnapshot(const NoteList &trackNotes)
        : notes(trackNotes), order(ValidationHelpers::startOrder(trackNotes))
    {
    }
    const NoteEvent &at(size_t k) const { return notes.at(order[k]); }
    size_t size() const { return order.size(); }
};

} // namespace

void StandaloneKanaPasses::standaloneChouonPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("単独「ー」→前母音");
    const QString chouon = QStringLiteral("ー");
    const int64_t gapLimit = adjacentGapLimit(document.ppq);
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const TrackSnapshot snapshot(std::as_const(document.tracks)[t].notes);
        // The lyric each note has now, so a row of "ー" all take the vowel
        // of the sung note before them.
        QString previousLyric;
        for (size_t k = 0; k < snapshot.size(); ++k) {
            const NoteEvent &note = snapshot.at(k);
            QString lyric = note.lyric;
            if (k >= 1 && Support::trimmedLyric(note.lyric) == chouon
                && adjacent(snapshot.at(k - 1), note, gapLimit)) {
                if (const std::optional<QString> vowel = LyricSyllables::lastVowel(previousLyric)) {
                    NoteEvent &changed = document.tracks[t].notes[snapshot.order[k]];
                    changed.lyric = *vowel;
                    report.record(changed.id, t, changed.tick, action, chouon, *vowel);
                    lyric = *vowel;
                }
            }
            previousLyric = std::move(lyric);
        }
    }
}

void StandaloneKanaPasses::standaloneSokuonPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("単独「っ」統合");
    const int64_t gapLimit = adjacentGapLimit(document.ppq);
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const TrackSnapshot snapshot(std::as_const(document.tracks)[t].notes);
        QSet<QUuid> removed;
        // Marks already folded into a mark that is itself folded on: each
        // travels on as "っ" with the earliest start among them, so a row
        // of marks collects in the note they end in.
        struct Carried {
            int marks = 0;
            int64_t start = 0;
        };
        QHash<QUuid, Carried> carried;
        for (size_t k = 0; k + 1 < snapshot.size(); ++k) {
            const NoteEvent &mark = snapshot.at(k);
            const NoteEvent &next = snapshot.at(k + 1);
            if (!isLoneSokuon(Support::trimmedLyric(mark.lyric)) || !adjacent(mark, next, gapLimit))
                continue;
            const Carried before = carried.take(mark.id);
            const int marks = before.marks + 1;
            int64_t start = before.marks > 0 ? std::min(before.start, mark.tick) : mark.tick;
            NoteEvent &target = document.tracks[t].notes[snapshot.order[k + 1]];
            const QString old = target.lyric;
            const int64_t end = target.endTick();
            start = std::min(start, target.tick);
            target.lyric = sokuonHiragana().repeated(marks) + old;
            target.tick = start;
            target.duration = std::max<int64_t>(1, saturatingSub(end, start));
            carried.insert(target.id, {marks, start});
            removed.insert(mark.id);
            report.record(target.id, t, target.tick, action, old, target.lyric);
        }
        Support::removeNotes(document.tracks[t].notes, removed);
    }
}

void StandaloneKanaPasses::standaloneYouonPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("単独小書き統合");
    const int64_t gapLimit = adjacentGapLimit(document.ppq);
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const TrackSnapshot snapshot(std::as_const(document.tracks)[t].notes);
        QSet<QUuid> removed;
        // A mark whose neighbour was folded away goes where the neighbour
        // went: snapshot index of a folded note to the list position of the
        // note it now lives in.
        QHash<size_t, qsizetype> foldedInto;
        for (size_t k = 1; k < snapshot.size(); ++k) {
            const NoteEvent &mark = snapshot.at(k);
            const NoteEvent &previous = snapshot.at(k - 1);
            const QString trimmed = Support::trimmedLyric(mark.lyric);
            if (!mergeableSmallKana().contains(trimmed) || !adjacent(previous, mark, gapLimit)
                || mark.pitch != previous.pitch)
                continue;
            const qsizetype position = foldedInto.value(k - 1, snapshot.order[k - 1]);
            NoteEvent &target = document.tracks[t].notes[position];
            const QString old = target.lyric;
            const int64_t end = std::max(target.endTick(), mark.endTick());
            target.lyric = old + trimmed;
            target.duration = std::max<int64_t>(1, saturatingSub(end, target.tick));
            target.hasBreathAfter = mark.hasBreathAfter;
            target.slurToNext = mark.slurToNext;
            foldedInto.insert(k, position);
            removed.insert(mark.id);
            report.record(target.id, t, target.tick, action, old, target.lyric);
        }
        Support::removeNotes(document.tracks[t].notes, removed);
    }
}

} // namespace orvel
