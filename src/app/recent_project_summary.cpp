#include "app/recent_project_summary.h"

#include "base/bounded_file.h"
#include "import/score_reader_route.h"
#include "model/json_nesting.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>

namespace orvel {

namespace {

struct HeadTrack {
    std::optional<QString> characterName;
    std::optional<QString> colorHex;
};

// A key that is present must carry its type; a null counts as absent.
bool readOptionalString(const QJsonObject &object, const QString &key,
                        std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// The track list's head, or nothing when a present key has the wrong type.
// An absent or null "tracks" gives an absent list.
std::optional<std::optional<QList<HeadTrack>>> decodeHead(const QByteArray &bytes)
{
    if (jsonNestingDepth(bytes) > jsonNestingLimit)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue tracks = document.object().value(QStringLiteral("tracks"));
    if (tracks.isUndefined() || tracks.isNull())
        return std::optional<QList<HeadTrack>>{};
    if (!tracks.isArray())
        return std::nullopt;
    QList<HeadTrack> head;
    const QJsonArray array = tracks.toArray();
    head.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject track = entry.toObject();
        HeadTrack t;
        if (!readOptionalString(track, QStringLiteral("characterName"), t.characterName)
            || !readOptionalString(track, QStringLiteral("colorHex"), t.colorHex))
            return std::nullopt;
        // The mute flag plays no part in the choice, but its type is checked.
        const QJsonValue muted = track.value(QStringLiteral("isMuted"));
        if (!muted.isUndefined() && !muted.isNull() && !muted.isBool())
            return std::nullopt;
        head.append(t);
    }
    return std::optional<QList<HeadTrack>>(std::move(head));
}

} // namespace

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
    const auto head = decodeHead(*read.bytes);
    if (!head || !*head)
        return summary;

    const QList<HeadTrack> &tracks = **head;
    summary.trackCount = int(tracks.size());
    if (tracks.isEmpty())
        return summary;
    const HeadTrack *chosen = &tracks.first();
    for (const HeadTrack &track : tracks) {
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
