/*
 * Offers to put back grace notes that the import did not make into notes, by replaying the grace
 * placement on copies of the imported tracks. Both entry points group their records by track, sort
 * them by tick and run them one after another on a single WorkingTrack, so a later placement sees
 * the notes that earlier ones shortened or added. What then differs from the imported notes
 * becomes edits, track by track, wrapped in one sequence. The song itself is only read.
 */
#include "import/musicxml/grace_restore_fixes.h"

#include "import/musicxml/document_assembler.h"
#include "import/musicxml/grace_notes.h"
#include "import/musicxml/notice_context.h"

#include <QMap>
#include <map>

namespace orvel {

namespace {

const QString kRestoreLongVowel = QStringLiteral("\u30FC");

// A track's notes in tick order (equal ticks in list order) that placements
// are replayed on. A placement before tick T only reads the last note
// before T and shortens notes that reach into the graces, which start no
// earlier than that note; so it runs on a window of the notes before T
// instead of on all of them, and a long song stays fast.
class WorkingTrack {
  public:
    explicit WorkingTrack(QList<NoteEvent> notes)
    {
        // Once sorted, each note belongs at the end, so the hint holds and equal ticks keep their
        // list order. m_imported is the copy that appendEdits compares with, so it must not change
        // after this loop. m_byID can hold iterators because those of a multimap stay valid while
        // other notes are inserted or erased.
        DocumentAssembler::sortNotesByTick(notes);
        for (const NoteEvent &note : notes) {
            const auto it = m_notes.emplace_hint(m_notes.end(), note.tick, note);
            // The first of a repeated id counts.
            if (!m_imported.contains(note.id)) {
                m_byID.insert(note.id, it);
                m_imported.insert(note.id, note);
            }
            m_maxDuration = std::max(m_maxDuration, note.duration);
        }
    }

    std::optional<NoteEvent> find(const QUuid &id) const
    {
        const auto found = m_byID.constFind(id);
        if (found == m_byID.constEnd())
            return std::nullopt;
        return (*found)->second;
    }

    // Runs `place` on the notes that start before `tick` (those it may
    // read or change, the last one last) and takes its changes back.
    template <class Place> bool replay(int64_t tick, Place place)
    {
        QList<Node> window;
        // Notes at `tick` itself are left out, so the window ends before the main note. With no
        // earlier note, `place` runs on an empty list.
        auto it = m_notes.lower_bound(tick);
        if (it != m_notes.begin()) {
            const auto prev = std::prev(it);
            const int64_t from = prev->second.tick;
            auto node = prev;
            for (;;) {
                if (node == prev || node->second.endTick() > from)
                    window.prepend(node);
                if (node == m_notes.begin())
                    break;
                --node;
                // No note lasts longer than m_maxDuration, so one this far back cannot reach past
                // `from`, nor can those before it. With `from` 1920 and a longest note of 960, the
                // walk stops at a note at 960, which ends at 1920 at the latest.
                if (node->second.tick <= from - m_maxDuration)
                    break;
            }
        }
        QList<NoteEvent> notes;
        notes.reserve(window.size());
        for (const Node &node : std::as_const(window))
            notes.append(node->second);
        // Whatever a refused placement did to the copies in `notes` is dropped here, and the track
        // stays as it was.
        if (!place(notes))
            return false;
        // The first entries of `notes` are matched to the window by index, so `place` may only
        // append to the list. Of the existing notes just the length is taken back; a changed tick
        // would be lost.
        for (qsizetype i = 0; i < window.size(); ++i)
            window[i]->second.duration = notes[i].duration;
        for (qsizetype i = window.size(); i < notes.size(); ++i) {
            const auto added = m_notes.emplace(notes[i].tick, notes[i]);
            m_byID.insert(notes[i].id, added);
            m_added.append(notes[i]);
            m_maxDuration = std::max(m_maxDuration, notes[i].duration);
        }
        return true;
    }

    // The main note after its graces: its new time and lyric.
    void updateMain(const QUuid &id, int64_t tick, int64_t duration, const QString &lyric)
    {
        // `id` must be in the track, because a missing one gives an iterator that cannot be read.
        // graceRestoreFixes calls find first.
        auto node = m_byID.value(id);
        NoteEvent note = node->second;
        note.duration = duration;
        note.lyric = lyric;
        m_maxDuration = std::max(m_maxDuration, duration);
        if (note.tick == tick) {
            node->second = note;
            return;
        }
        // Later than before: it goes before the notes already at its new tick.
        note.tick = tick;
        // The key of a multimap entry is fixed, so a move means erase and insert, and m_byID has
        // to get the new iterator because the old one is dead.
        m_notes.erase(node);
        m_byID.insert(id, m_notes.emplace_hint(m_notes.lower_bound(tick), tick, note));
    }

    void appendEdits(qsizetype track, bool compareLyrics, QList<SuggestionAction> &actions) const
    {
        QList<NoteTimingEdit> timing;
        QList<NoteLyricEdit> lyrics;
        // A note whose time and lyric ended up as imported gives no edit, however often it was
        // touched in between. Added graces have no imported entry and are passed over here.
        for (const auto &[tick, note] : m_notes) {
            const auto imported = m_imported.constFind(note.id);
            if (imported == m_imported.constEnd())
                continue;
            if (note.tick != imported->tick || note.duration != imported->duration)
                timing.append(NoteTimingEdit{note.id, note.tick, note.duration});
            if (compareLyrics && note.lyric != imported->lyric)
                lyrics.append(NoteLyricEdit{note.id, note.lyric});
        }
        // Added graces are new notes, never edits of imported ones.
        QList<NoteSpec> added;
        for (const NoteEvent &note : m_added) {
            if (!m_imported.contains(note.id))
                added.append(NoteSpec{note.tick, note.duration, note.pitch, note.lyric});
        }
        if (!timing.isEmpty())
            actions.append(SuggestionAction::setTiming(timing));
        if (!lyrics.isEmpty())
            actions.append(SuggestionAction::setLyrics(lyrics));
        if (!added.isEmpty())
            actions.append(SuggestionAction::addNotes(track, added));
    }

  private:
    using Notes = std::multimap<int64_t, NoteEvent>;
    using Node = Notes::iterator;

    Notes m_notes;
    QHash<QUuid, Node> m_byID;
    QHash<QUuid, NoteEvent> m_imported;
    QList<NoteEvent> m_added;
    // Only ever raised. After notes are shortened it may be too large, which just lengthens the
    // walk in replay; a value that is too small would leave notes out of the window.
    int64_t m_maxDuration = 0;
};

QList<SuggestionAction> wrapped(const QList<SuggestionAction> &actions)
{
    if (actions.isEmpty())
        return {};
    return {SuggestionAction::sequence(actions)};
}

} // namespace

QList<SuggestionAction> GraceRestoreFixes::graceRestoreFixes(const QList<GraceRestore> &restores,
                                                             const NoticeContext &context)
{
    // QMap iterates in ascending key order, which is what puts the edits in track order.
    QMap<qsizetype, QList<GraceRestore>> byTrack;
    for (const GraceRestore &restore : restores) {
        const auto track = context.trackOf.constFind(restore.mainID);
        if (track != context.trackOf.constEnd())
            byTrack[*track].append(restore);
    }
    QList<SuggestionAction> actions;
    for (auto it = byTrack.begin(); it != byTrack.end(); ++it) {
        const qsizetype track = it.key();
        if (track < 0 || track >= context.doc.tracks.size())
            continue;
        WorkingTrack working(context.doc.tracks[track].notes.toList());
        QList<GraceRestore> &ordered = it.value();
        auto mainTick = [&](const GraceRestore &r) {
            const NoteEvent *note = context.noteByID.value(r.mainID);
            return note ? note->tick : int64_t{0};
        };
        // Time order matters because a placement can shorten the note before it, which may be a
        // main note handled just earlier. Restores at equal ticks keep their given order.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](const GraceRestore &a, const GraceRestore &b) {
                             return mainTick(a) < mainTick(b);
                         });
        for (const GraceRestore &restore : std::as_const(ordered)) {
            // Taken from the working track and not from the context, so that tick and length
            // include earlier placements. It is a copy and stays as read while replay changes the
            // track.
            const std::optional<NoteEvent> main = working.find(restore.mainID);
            if (!main)
                continue;
            GraceNotes::Placement placement;
            const bool placed = working.replay(main->tick, [&](QList<NoteEvent> &before) {
                placement = GraceNotes::placeBeforeMainNote(restore.graces, before, main->tick,
                                                            main->duration, main->velocity);
                return placement.placed;
            });
            if (placed)
                working.updateMain(main->id, placement.mainTick, placement.mainDuration,
                                   restore.mainLyric);
        }
        working.appendEdits(track, true, actions);
    }
    return wrapped(actions);
}

QList<SuggestionAction> GraceRestoreFixes::trailingGraceFixes(const QList<TrailingGraces> &records,
                                                              const NoticeContext &context,
                                                              const QSet<QUuid> &excluding)
{
    struct Taken {
        int64_t at;
        QList<PendingGrace> graces;
    };
    QMap<qsizetype, QList<Taken>> byTrack;
    for (const TrailingGraces &record : records) {
        if (excluding.contains(record.prevID))
            continue;
        const int64_t at = context.shiftedTick(record.rawAt, record.part);
        const auto track = context.trackOf.constFind(record.prevID);
        const auto prev = context.noteByID.constFind(record.prevID);
        if (track == context.trackOf.constEnd() || prev == context.noteByID.constEnd())
            continue;
        // Only while the note still ends where the graces stood and sings.
        if ((*prev)->endTick() != at || (*prev)->lyric.trimmed().isEmpty())
            continue;
        // A sung note at 960 lasting 480 gets here when `at` is 1440. Had it been cut to 360 it
        // would end at 1320 and be passed over.
        byTrack[*track].append({at, record.graces});
    }
    QList<SuggestionAction> actions;
    for (auto it = byTrack.begin(); it != byTrack.end(); ++it) {
        const qsizetype track = it.key();
        if (track < 0 || track >= context.doc.tracks.size())
            continue;
        WorkingTrack working(context.doc.tracks[track].notes.toList());
        QList<Taken> &ordered = it.value();
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Taken &a, const Taken &b) { return a.at < b.at; });
        for (Taken &taken : ordered) {
            for (PendingGrace &grace : taken.graces)
                grace.lyric = kRestoreLongVowel;
            // The result can be ignored, since graces without room leave the track unchanged and
            // so give no edit.
            working.replay(taken.at, [&](QList<NoteEvent> &before) {
                return GraceNotes::placeBeforeTick(taken.graces, before, taken.at, 100);
            });
        }
        // Only lengths and new notes can come out of these replays, so lyrics are not compared.
        working.appendEdits(track, false, actions);
    }
    return wrapped(actions);
}

} // namespace orvel
