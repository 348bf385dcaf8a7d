/*
 * Builds Synthesizer V project JSON for the importer tests and flattens imported results into
 * string lists that are easy to compare. The note, database and track builders return JSON objects
 * that nest into svpProject, which serialises the whole to bytes as the parser reads them. The
 * other two functions work on the parser's output.
 */
#include "import/svp/svp_fixture.h"

#include <QJsonDocument>

namespace orvel::testing {

QJsonObject svpNote(int64_t tick, int64_t duration, const QString &lyric, int pitch)
{
    // The file format counts in blicks, 1,470,000 to a tick, so tick 480 is written as
    // 705,600,000.
    return QJsonObject{{"onset", double(tick) * kBlicksPerTick},
                       {"duration", double(duration) * kBlicksPerTick},
                       {"lyrics", lyric},
                       {"pitch", pitch}};
}

QJsonObject svpDatabase(const QString &language, const QString &phoneset)
{
    QJsonObject database{{"language", language}};
    if (!phoneset.isEmpty())
        database.insert(QStringLiteral("phoneset"), phoneset);
    return database;
}

QJsonObject svpTrack(const QJsonArray &notes, const QJsonObject &mainRef)
{
    QJsonObject track{{"mainGroup", QJsonObject{{"notes", notes}}}};
    if (!mainRef.isEmpty())
        track.insert(QStringLiteral("mainRef"), mainRef);
    return track;
}

QByteArray svpProject(const QJsonArray &tracks, const QJsonArray &library, const QJsonObject &time)
{
    QJsonObject root{{"version", 153}, {"tracks", tracks}, {"library", library}};
    // An empty time object means the defaults, so a test that passes one without a meter gets a
    // project without a meter.
    root.insert(
        QStringLiteral("time"),
        time.isEmpty()
            ? QJsonObject{{"tempo", QJsonArray{QJsonObject{{"position", 0}, {"bpm", 120}}}},
                          {"meter", QJsonArray{QJsonObject{
                                        {"index", 0}, {"numerator", 4}, {"denominator", 4}}}}}
            : time);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QStringList lyricsOf(const MusicTrack &track)
{
    QStringList lyrics;
    for (const NoteEvent &note : track.notes)
        lyrics.append(note.lyric);
    return lyrics;
}

QStringList noticeKeys(const MusicDocument &document)
{
    QStringList keys;
    // Each notice gives exactly one entry, with the index appended when it belongs to a track.
    for (const ImportNotice &notice : document.importNotices)
        keys.append(notice.trackIndex
                        ? QStringLiteral("%1[%2]").arg(notice.kind.key).arg(*notice.trackIndex)
                        : notice.kind.key);
    return keys;
}

} // namespace orvel::testing
