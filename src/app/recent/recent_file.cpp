/*
 * Turns the recent list into compact JSON and back, one object per file, in list order. Both
 * directions use the same five keys and the storedjson helpers, so a key or format changed in one
 * must change in the other. Decoding is all or nothing.
 */
#include "app/recent/recent_file.h"

#include "app/stored_record_json.h"
#include "model/music_document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

QByteArray RecentFile::encodeList(const QList<RecentFile> &files)
{
    QJsonArray array;
    for (const RecentFile &file : files)
        array.append(QJsonObject{
            {QStringLiteral("id"), storedjson::uuid(file.id)},
            {QStringLiteral("path"), file.path},
            {QStringLiteral("title"), file.title},
            {QStringLiteral("lastOpened"), storedjson::date(file.lastOpened)},
            {QStringLiteral("totalNotes"), static_cast<qint64>(file.totalNotes)},
        });
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<RecentFile>> RecentFile::decodeList(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Empty or malformed bytes parse to a null document and end here, while "[]" passes and gives
    // an empty list, so a caller can tell an unreadable store from one with no entries.
    if (!document.isArray())
        return std::nullopt;
    QList<RecentFile> files;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject o = value.toObject();
        const auto id = storedjson::uuid(o.value(QStringLiteral("id")));
        const auto path = storedjson::text(o.value(QStringLiteral("path")));
        const auto title = storedjson::text(o.value(QStringLiteral("title")));
        const auto lastOpened = storedjson::date(o.value(QStringLiteral("lastOpened")));
        const auto totalNotes = storedjson::integer(o.value(QStringLiteral("totalNotes")));
        // One bad entry rejects the whole list: of three entries with one lacking its title, none
        // is returned, rather than two.
        if (!id || !path || !title || !lastOpened || !totalNotes)
            return std::nullopt;
        // An entry stored before titles were shortened is shortened as it loads.
        files.append(RecentFile{*id, *path, MusicDocument::shownTitle(*title), *lastOpened, *totalNotes});
    }
    return files;
}

} // namespace orvel
