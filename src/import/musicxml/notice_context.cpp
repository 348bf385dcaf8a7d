/*
 * Answers questions about an imported song by note, tick and track, for use when findings are
 * completed. The constructor indexes the notes by ID, while a sorted timeline per track is built
 * on first use and cached. Both hold positions or addresses from the document, so it must not
 * change while the context is in use.
 */
#include "import/musicxml/notice_context.h"

#include "base/checked_arithmetic.h"
#include "model/ticks.h"

#include <algorithm>

namespace orvel {

NoticeContext::NoticeContext(const MusicDocument &doc, const QList<int64_t> &shifts)
    : doc(doc), shifts(shifts)
{
    qsizetype notes = 0;
    for (const MusicTrack &track : doc.tracks)
        notes += track.notes.size();
    trackOf.reserve(notes);
    noteByID.reserve(notes);
    // The parameter hides the member of the same name. The stored note addresses must point into
    // the member, and reading through a const reference keeps its lists from detaching.
    const MusicDocument &song = this->doc;
    for (qsizetype t = 0; t < song.tracks.size(); ++t) {
        for (const NoteEvent &note : song.tracks[t].notes) {
            trackOf.insert(note.id, t);
            noteByID.insert(note.id, &note);
        }
    }
}

int64_t NoticeContext::shiftedTick(int64_t rawTick, std::optional<int64_t> part) const
{
    // Tick 0 and below stay put, as do findings without a valid part. With a shift of 480, tick
    // 960 becomes 1440 but 0 remains 0.
    if (!part || rawTick < 1 || *part < 0 || *part >= shifts.size())
        return rawTick;
    return std::clamp<int64_t>(saturatingAdd(rawTick, shifts[*part]), 0, tickCeiling);
}

std::optional<QUuid> NoticeContext::existingNoteID(const std::optional<QUuid> &id) const
{
    if (id && noteByID.contains(*id))
        return id;
    return std::nullopt;
}

double NoticeContext::tempoAt(int64_t tick) const
{
    const QList<TempoEvent> &map = doc.tempoMap;
    if (map.isEmpty())
        return 120.0;
    // The importer's tempo map is sorted by tick with each tick once.
    const auto after = std::upper_bound(map.cbegin(), map.cend(), tick,
                                        [](int64_t t, const TempoEvent &e) { return t < e.tick; });
    // The event before the first later one is in force, so a change at 960 already applies at tick
    // 960. A tick before the first event uses that event's tempo.
    return after == map.cbegin() ? map.first().bpm : std::prev(after)->bpm;
}

// An invalid track gives an empty timeline, which is cached too. The reference points into the
// cache, and the callers here finish with it before asking for another track.
const NoticeContext::Timeline &NoticeContext::timeline(qsizetype track) const
{
    const auto found = m_timelines.constFind(track);
    if (found != m_timelines.constEnd())
        return *found;
    Timeline line;
    if (track >= 0 && track < doc.tracks.size()) {
        QList<std::pair<int64_t, int64_t>> notes;
        for (const NoteEvent &note : doc.tracks[track].notes)
            notes.append({note.tick, note.endTick()});
        std::sort(notes.begin(), notes.end());
        int64_t latest = 0;
        for (const auto &[start, end] : notes) {
            // The running maximum covers long notes that outlast later ones: notes 0 to 960 and
            // 240 to 480 give 960 twice.
            latest = std::max(latest, end);
            line.starts.append(start);
            line.latestEnd.append(latest);
        }
    }
    return *m_timelines.insert(track, line);
}

// The first value is the latest end among notes starting before the tick, or 0 without any, and
// can lie after the tick if one still sounds. The second is the first start at or after the tick,
// so a note right on it counts as next.
std::pair<int64_t, std::optional<int64_t>> NoticeContext::neighboursOf(qsizetype track,
                                                                       int64_t tick) const
{
    const Timeline &line = timeline(track);
    const auto at = std::lower_bound(line.starts.cbegin(), line.starts.cend(), tick);
    const qsizetype before = at - line.starts.cbegin();
    const int64_t prevEnd = before > 0 ? line.latestEnd[before - 1] : 0;
    return {prevEnd, at == line.starts.cend() ? std::nullopt : std::optional<int64_t>(*at)};
}

QList<int64_t> NoticeContext::onsetsBetween(qsizetype track, int64_t from, int64_t to) const
{
    const Timeline &line = timeline(track);
    QList<int64_t> onsets;
    for (auto it = std::lower_bound(line.starts.cbegin(), line.starts.cend(), from);
         it != line.starts.cend() && *it < to; ++it) {
        // The starts are sorted, so comparing with the last one is enough to list a chord's onset
        // once.
        if (onsets.isEmpty() || onsets.last() != *it)
            onsets.append(*it);
    }
    return onsets;
}

int64_t NoticeContext::songEndTick() const
{
    int64_t end = 0;
    for (const MusicTrack &track : doc.tracks) {
        for (const NoteEvent &note : track.notes)
            end = std::max(end, note.endTick());
    }
    return end;
}

QString otherVerseKindKey(const QString &lineKey)
{
    QString key = QStringLiteral("mxOtherVerse_");
    for (const char32_t scalar : lineKey.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        // Keeps letters, marks and numbers, relying on the order of Qt's category values.
        // "verse-1" ends up as "verse1", so keys that differ only in punctuation or spaces share
        // one kind.
        const bool keep = (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other) ||
                          (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (keep)
            key += QString::fromUcs4(&scalar, 1);
    }
    return key;
}

} // namespace orvel
