/*
 * Sorts import findings into the song's notices, one notice per kind key and track. The
 * constructor indexes the notices already there, and add either extends the indexed one or appends
 * a new one and records its position. Positions stay right only while no notice is removed or
 * reordered.
 */
#include "model/import_notice_filer.h"

#include "base/checked_arithmetic.h"
#include "model/music_document.h"

namespace orvel {

ImportNoticeFiler::ImportNoticeFiler(MusicDocument &song) : m_song(song)
{
    for (qsizetype i = 0; i < song.importNotices.size(); ++i) {
        const ImportNotice &notice = std::as_const(song.importNotices).at(i);
        Group group{notice.kind.key, notice.trackIndex};
        if (!m_positions.contains(group)) // the first such notice collects
            m_positions.insert(std::move(group), i);
    }
}

// The returned reference points into the song's list, so a later add that appends a notice may
// invalidate it.
ImportNotice &ImportNoticeFiler::add(const ImportNoticeKind &kind,
                                     std::optional<qsizetype> trackIndex,
                                     std::optional<QUuid> noteID, int64_t tick,
                                     std::optional<QString> text, int64_t count,
                                     QList<QList<SuggestionAction>> fixes)
{
    ImportNotice::Place place{std::move(noteID), tick, std::move(text), std::move(fixes), count};
    Group group{kind.key, trackIndex};
    if (const auto found = m_positions.constFind(group); found != m_positions.cend()) {
        ImportNotice &notice = m_song.importNotices[*found];
        notice.places.append(std::move(place));
        notice.count = saturatingAdd(notice.count, count);
        return notice;
    }
    // Taken before the append, the size is the index the new notice will get.
    m_positions.insert(std::move(group), m_song.importNotices.size());
    ImportNotice notice;
    notice.kind = kind;
    notice.trackIndex = trackIndex;
    notice.places.append(std::move(place));
    notice.count = count;
    m_song.importNotices.append(std::move(notice));
    return m_song.importNotices.last();
}

} // namespace orvel
