#include "app/recent/recent_project_summary.h"

#include "base/bounded_file.h"
#include "import/score_reader_route.h"
#include "model/song_file_head.h"

#include <QFileInfo>

namespace orvel {

RecentProjectSummary RecentProjectSummary::load(const QString &path)
{
    RecentProjectSummary summary;
    const QFileInfo info(path);
    if (!info.exists())
        return summary;
    const QDateTime modified = info.lastModified();
    if (modified.isValid())
        summary.modified = modified;

    if (!path.toLower().endsWith(QLatin1String(".rkproj")))
        return summary;
    // A recent path may since have become anything: a FIFO there would hold
    // a pool thread for good, at every reload of the list.
    const BoundedFile::Result read = BoundedFile::read(path, ScoreReaderRoute::kMaxSongFileSize);
    if (!read.ok())
        return summary;
    const std::optional<SongFileHead> head = SongFileHead::read(*read.bytes);
    if (!head || !head->tracks)
        return summary;

    const QList<SongFileHead::Track> &tracks = *head->tracks;
    summary.trackCount = int(tracks.size());
    if (tracks.isEmpty())
        return summary;
    // The mute flag plays no part in the choice.
    const SongFileHead::Track *chosen = &tracks.first();
    for (const SongFileHead::Track &track : tracks) {
        if (track.characterName && !track.characterName->isEmpty()) {
            chosen = &track;
            break;
        }
    }
    summary.voice = chosen->characterName.value_or(QString());
    summary.colorHex = chosen->colorHex;
    return summary;
}

} // namespace orvel
