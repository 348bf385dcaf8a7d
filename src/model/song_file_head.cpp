#include "model/song_file_head.h"

#include "model/json_byte_order_marks.h"
#include "model/json_cursor.h"
#include "model/json_nesting.h"
#include "model/music_document.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace orvel {

namespace {

// The head's rules over the values JsonCursor reads. A known key seen twice
// is left to QJsonDocument, which keeps the last of them.
class HeadScanner {
  public:
    explicit HeadScanner(QByteArrayView bytes) : m_json(bytes) {}

    std::optional<SongFileHead> head();
    // Whether head() stopped at a track past the limit.
    bool overTrackLimit() const { return m_overTrackLimit; }

  private:
    static bool firstTime(bool &seen) { return !std::exchange(seen, true); }
    bool track(SongFileHead::Track &track);

    JsonCursor m_json;
    bool m_overTrackLimit = false;
};

bool HeadScanner::track(SongFileHead::Track &track)
{
    bool voiceSeen = false, colorSeen = false, muteSeen = false;
    return m_json.object([&](QByteArrayView key) {
        if (JsonCursor::isKey(key, "characterName"))
            return firstTime(voiceSeen) && m_json.optionalString(track.characterName);
        if (JsonCursor::isKey(key, "colorHex"))
            return firstTime(colorSeen) && m_json.optionalString(track.colorHex);
        if (JsonCursor::isKey(key, "isMuted"))
            return firstTime(muteSeen) && m_json.optionalBoolean(track.isMuted);
        // The notes above all: checked as they stand, never built.
        return m_json.skipValue();
    });
}

std::optional<SongFileHead> HeadScanner::head()
{
    SongFileHead head;
    bool tracksSeen = false;
    const bool read = m_json.object([&](QByteArrayView key) {
        if (!JsonCursor::isKey(key, "tracks"))
            return m_json.skipValue();
        if (!firstTime(tracksSeen))
            return false;
        if (m_json.takeNull())
            return true;
        QList<SongFileHead::Track> tracks;
        if (!m_json.array([&] {
                // A song of more tracks opens nowhere: it gets no summary,
                // and nothing after the first track past the limit is read.
                if (tracks.size() == MusicDocument::kMaxTracks) {
                    m_overTrackLimit = true;
                    return false;
                }
                SongFileHead::Track one;
                if (!track(one))
                    return false;
                tracks.append(std::move(one));
                return true;
            }))
            return false;
        head.tracks = std::move(tracks);
        return true;
    });
    if (!read || !m_json.atEnd())
        return std::nullopt;
    return head;
}

// A key that is present must carry its type; a null counts as absent.
bool readHeadString(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

std::optional<SongFileHead> SongFileHead::read(const QByteArray &bytes)
{
    // Nearly every file is one the scan vouches for, and it never builds the
    // notes, which are most of a song's bytes.
    HeadScanner scanner(bytes);
    if (std::optional<SongFileHead> head = scanner.head())
        return head;
    if (scanner.overTrackLimit() || bytes.size() > kMaxParsedBytes)
        return std::nullopt;
    return parse(bytes);
}

std::optional<SongFileHead> SongFileHead::scan(QByteArrayView bytes)
{
    return HeadScanner(bytes).head();
}

std::optional<SongFileHead> SongFileHead::parse(const QByteArray &bytes)
{
    const std::optional<QJsonObject> root = parseJSONObject(JsonByteOrderMarks::escaped(bytes));
    if (!root)
        return std::nullopt;
    SongFileHead head;
    const QJsonValue tracks = root->value(QLatin1StringView("tracks"));
    if (tracks.isUndefined() || tracks.isNull())
        return head;
    if (!tracks.isArray())
        return std::nullopt;
    const QJsonArray array = tracks.toArray();
    if (array.size() > MusicDocument::kMaxTracks)
        return std::nullopt;
    QList<Track> list;
    list.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        Track track;
        if (!readHeadString(object, QLatin1StringView("characterName"), track.characterName) ||
            !readHeadString(object, QLatin1StringView("colorHex"), track.colorHex))
            return std::nullopt;
        const QJsonValue muted = object.value(QLatin1StringView("isMuted"));
        if (!muted.isUndefined() && !muted.isNull()) {
            if (!muted.isBool())
                return std::nullopt;
            track.isMuted = muted.toBool();
        }
        list.append(std::move(track));
    }
    head.tracks = std::move(list);
    return head;
}

} // namespace orvel
