/*
 * Four separate passes over the handled tracks, each reporting what it changed. All of them look
 * at notes by start order, a list of positions into the track's note list, because the list itself
 * need not be sorted. The very-short and chord passes first decide what goes and remove the notes
 * at the end of a track's turn, so positions hold while they are in use. The overlap and slur
 * passes edit notes in place, changing neither their number nor their starts, so one order serves
 * the whole track.
 */
#include "validation/cleanup/note_structure_passes.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "lyrics/lyric_analysis.h"
#include "validation/cleanup/cleanup_pass_support.h"
#include "validation/validation_helpers.h"
#include "validation/export_preparation.h"
#include "validation/very_short_notes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace orvel {

namespace {

using Support = CleanupPassSupport;

// Its stored lyric, or its pitch name when it has none.
QString noteLabel(const NoteEvent &note)
{
    return note.lyric.isEmpty() ? note.pitchName() : note.lyric;
}

QString ticksText(int64_t ticks)
{
    return QString::number(ticks) + QStringLiteral("tk");
}

// A run of very short notes with lyrics merged into its first note.
struct Merge {
    int64_t duration = 1;
    QString lyric;
    bool hasBreathAfter = false;
    bool slurToNext = false;
};

// Plans the treatment of one track's very short notes without touching the track: walk() fills the
// set of IDs to delete and the merges keyed by the ID of each run's first note. It keeps a
// reference to the list, which must outlive it and stay unchanged. Report rows are written during
// the walk, so it is run once per track.
class VeryShortWalk {
public:
    VeryShortWalk(const NoteList &notes, int64_t ppq, qsizetype trackIndex, CleanupReport &report)
        : m_notes(notes), m_order(ValidationHelpers::startOrder(notes)), m_threshold(VeryShortNotes::threshold(ppq)),
          m_trackIndex(trackIndex), m_report(report)
    {
    }

    void walk()
    {
        size_t w = 0;
        while (w < m_order.size()) {
            const NoteEvent &note = at(w);
            if (!isVeryShort(note)) {
                ++w;
            } else if (!Support::hasLyric(note)) {
                m_deleted.insert(note.id);
                m_report.record(note.id, m_trackIndex, note.tick, QStringLiteral("ごく短い音符を削除"),
                                note.pitchName(), AppLanguage::shared().localized(QStringLiteral("(削除)")));
                ++w;
            } else {
                // takeRun returns at least w + 1, so the walk always advances.
                w = takeRun(w);
            }
        }
    }

    const QSet<QUuid> &deleted() const { return m_deleted; }
    const QHash<QUuid, Merge> &merges() const { return m_merges; }

private:
    const NoteEvent &at(size_t k) const { return m_notes.at(m_order[k]); }
    bool isVeryShort(const NoteEvent &note) const { return note.duration < m_threshold; }

    // The run that starts at `first`; returns where the walk goes on.
    size_t takeRun(size_t first)
    {
        size_t end = first + 1;
        while (end < m_order.size()) {
            const NoteEvent &last = at(end - 1);
            const NoteEvent &next = at(end);
            // The next note must start strictly later, so notes of a chord end the run, and at
            // most one tick after the last one ends. If that end is 100, a start at 100 or 101
            // joins and 102 does not; an overlapping start joins as well.
            if (!isVeryShort(next) || !Support::hasLyric(next) || next.tick <= last.tick
                || next.tick > saturatingAdd(last.endTick(), 1))
                break;
            ++end;
        }
        // A very short note with a lyric but no partner is left as it is, so its lyric is not
        // lost.
        if (end - first >= 2)
            merge(first, end);
        return end;
    }

    // Folds the run [first, end) into its first note, or leaves all of it alone when the joined
    // lyric is too long.
    void merge(size_t first, size_t end)
    {
        QString joined;
        QStringList stored;
        for (size_t k = first; k < end; ++k) {
            const QString trimmed = Support::trimmedLyric(at(k).lyric);
            // A lyric of only long-vowel marks adds nothing to the joined text, though the report
            // still lists it among the stored lyrics.
            if (!LyricAnalysis::isChouonOnly(trimmed))
                joined += trimmed;
            stored.append(at(k).lyric);
        }
        // Checked before anything is stored, so a refused run leaves no trace. The caller still
        // continues after the whole run; no shorter merge is tried.
        if (LyricAnalysis::phonemeCount(joined) > 8)
            return;
        const NoteEvent &head = at(first);
        const NoteEvent &tail = at(end - 1);
        Merge merged;
        // Spans from the first start to the last end, small gaps included: 10-tick notes at 0, 10
        // and 21 become one note of 31 ticks.
        merged.duration = std::max<int64_t>(1, saturatingSub(tail.endTick(), head.tick));
        // Nothing was joined when every lyric was long-vowel marks; the first note then keeps its
        // own.
        merged.lyric = joined.isEmpty() ? head.lyric : joined;
        // Breath and slur describe what follows a note, so they come from the last one.
        merged.hasBreathAfter = tail.hasBreathAfter;
        merged.slurToNext = tail.slurToNext;
        for (size_t k = first + 1; k < end; ++k)
            m_deleted.insert(at(k).id);
        m_report.record(head.id, m_trackIndex, head.tick, QStringLiteral("ごく短い音符をまとめる"),
                        stored.join(QStringLiteral("／")), merged.lyric);
        m_merges.insert(head.id, merged);
    }

    const NoteList &m_notes;
    std::vector<qsizetype> m_order;
    int64_t m_threshold;
    qsizetype m_trackIndex;
    CleanupReport &m_report;
    QSet<QUuid> m_deleted;
    QHash<QUuid, Merge> m_merges;
};

// The positions of the notes of each tick that two or more notes share,
// groups in the order their tick first occurs in the list, each in list order.
QList<QList<qsizetype>> sharedTickGroups(const NoteList &notes)
{
    const std::vector<qsizetype> order = ValidationHelpers::startOrder(notes);
    QList<QList<qsizetype>> groups;
    size_t k = 0;
    while (k < order.size()) {
        size_t end = k + 1;
        // Relies on the start order placing equal ticks next to each other.
        while (end < order.size() && notes.at(order[end]).tick == notes.at(order[k]).tick)
            ++end;
        if (end - k >= 2)
            groups.append(QList<qsizetype>(order.begin() + static_cast<std::ptrdiff_t>(k),
                                           order.begin() + static_cast<std::ptrdiff_t>(end)));
        k = end;
    }
    // The groups were found in tick order; sorting by first position puts them, and so the report
    // rows, in list order.
    std::sort(groups.begin(), groups.end(),
              [](const QList<qsizetype> &a, const QList<qsizetype> &b) { return a.first() < b.first(); });
    return groups;
}

} // namespace

void NoteStructurePasses::zeroLengthPass(MusicDocument &document, CleanupReport &report)
{
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        // The walk reads this copy, so its references stay valid while the track is written.
        const NoteList snapshot = std::as_const(document.tracks)[t].notes;
        VeryShortWalk walk(snapshot, document.ppq, t, report);
        walk.walk();
        if (walk.merges().isEmpty() && walk.deleted().isEmpty())
            continue;
        if (!walk.merges().isEmpty()) {
            // Merges are written before the removal, because `i` serves both the snapshot and the
            // track only while they have the same length.
            for (qsizetype i = 0; i < snapshot.size(); ++i) {
                const auto merged = walk.merges().constFind(snapshot.at(i).id);
                if (merged == walk.merges().cend())
                    continue;
                NoteEvent &head = document.tracks[t].notes[i];
                head.duration = merged->duration;
                head.lyric = merged->lyric;
                head.hasBreathAfter = merged->hasBreathAfter;
                head.slurToNext = merged->slurToNext;
            }
        }
        Support::removeNotes(document.tracks[t].notes, walk.deleted());
    }
}

void NoteStructurePasses::chordToMonophonicPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("コード→単旋律化");
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const NoteList &notes = std::as_const(document.tracks)[t].notes;
        QSet<QUuid> deleted;
        for (const QList<qsizetype> &group : sharedTickGroups(notes)) {
            QList<NoteEvent> chord;
            chord.reserve(group.size());
            int withLyric = 0;
            for (const qsizetype position : group) {
                chord.append(notes.at(position));
                withLyric += Support::hasLyric(chord.last()) ? 1 : 0;
            }
            // Which of two sung lyrics to keep is the user's choice.
            if (withLyric >= 2)
                continue;
            // Only the ID and pitch name of the result are used: the surviving note stays in the
            // track exactly as it was.
            const NoteEvent sung = ExportPreparation::monophonic(chord, document.ppq).constFirst();
            const QString after = localizedFormat(QStringLiteral("(削除・歌う音は %@)"), sung.pitchName());
            for (const NoteEvent &note : std::as_const(chord)) {
                if (note.id == sung.id)
                    continue;
                deleted.insert(note.id);
                const QString before = note.lyric.isEmpty()
                                           ? note.pitchName()
                                           : note.pitchName() + QStringLiteral("「") + note.lyric
                                                 + QStringLiteral("」");
                report.record(note.id, t, note.tick, action, before, after);
            }
        }
        Support::removeNotes(document.tracks[t].notes, deleted);
    }
}

void NoteStructurePasses::overlapPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("音符の重なりを整える");
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const std::vector<qsizetype> order = ValidationHelpers::startOrder(std::as_const(document.tracks)[t].notes);
        for (size_t k = 0; k + 1 < order.size(); ++k) {
            const NoteEvent &a = std::as_const(document.tracks)[t].notes.at(order[k]);
            const NoteEvent &b = std::as_const(document.tracks)[t].notes.at(order[k + 1]);
            // Notes with the same start are skipped, as a cut there would leave a length of zero.
            // Otherwise a note from 0 to 480 followed by one at 240 is cut to 240 ticks.
            if (b.tick == a.tick || b.tick >= a.endTick())
                continue;
            // Copied before the writable access below, which may detach the shared list and leave
            // `a` and `b` referring to the old storage.
            const int64_t nextStart = b.tick;
            NoteEvent &cut = document.tracks[t].notes[order[k]];
            const int64_t oldDuration = cut.duration;
            cut.duration = saturatingSub(nextStart, cut.tick);
            report.record(cut.id, t, cut.tick, action, noteLabel(cut) + u' ' + ticksText(oldDuration),
                          ticksText(cut.duration));
        }
    }
}

void NoteStructurePasses::tieSlurConflictPass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("タイ/スラー二重解消");
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const std::vector<qsizetype> order = ValidationHelpers::startOrder(std::as_const(document.tracks)[t].notes);
        for (size_t k = 0; k + 1 < order.size(); ++k) {
            const NoteEvent &a = std::as_const(document.tracks)[t].notes.at(order[k]);
            const NoteEvent &b = std::as_const(document.tracks)[t].notes.at(order[k + 1]);
            // Only the slur flag is changed, never a pitch, so in a row of equal pitches each pair
            // is judged independently of the one before.
            if (!a.slurToNext || a.pitch != b.pitch)
                continue;
            // Written through the track; `a` and `b` are not read again.
            NoteEvent &unslurred = document.tracks[t].notes[order[k]];
            unslurred.slurToNext = false;
            report.record(unslurred.id, t, unslurred.tick, action,
                          noteLabel(unslurred) + QStringLiteral(" \u2312"), noteLabel(unslurred));
        }
    }
}

} // namespace orvel
