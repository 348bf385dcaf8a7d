/*
 * Converts the take list to JSON bytes for storage and back. Both directions go through the
 * storedjson helpers for UUIDs and dates, and the two functions must use the same key names.
 * Reading checks each record completely before building a Take, so the caller gets either the full
 * list in stored order or nothing.
 */
#include "app/take.h"

#include "app/stored_record_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

QByteArray Take::encodeList(const QList<Take> &takes)
{
    QJsonArray array;
    for (const Take &take : takes) {
        // The cast on noteCount picks QJsonValue's qint64 constructor; on platforms where int64_t
        // is a different type (long), the call would be ambiguous.
        QJsonObject o{
            {QStringLiteral("id"), storedjson::uuid(take.id)},
            {QStringLiteral("createdAt"), storedjson::date(take.createdAt)},
            {QStringLiteral("wavPath"), take.wavPath},
            {QStringLiteral("title"), take.title},
            {QStringLiteral("noteCount"), static_cast<qint64>(take.noteCount)},
            {QStringLiteral("durationSec"), take.durationSec},
        };
        if (take.characterName)
            o.insert(QStringLiteral("characterName"), *take.characterName);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<Take>> Take::decodeList(const QByteArray &bytes)
{
    // Malformed bytes give a null document, which fails the array test below. The text "[]" is an
    // array and gives an empty list, so "no takes" and "unreadable" stay distinct.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    QList<Take> takes;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject o = value.toObject();
        const auto id = storedjson::uuid(o.value(QStringLiteral("id")));
        const auto createdAt = storedjson::date(o.value(QStringLiteral("createdAt")));
        const auto wavPath = storedjson::text(o.value(QStringLiteral("wavPath")));
        const auto title = storedjson::text(o.value(QStringLiteral("title")));
        const auto noteCount = storedjson::integer(o.value(QStringLiteral("noteCount")));
        const auto durationSec = storedjson::number(o.value(QStringLiteral("durationSec")));
        const QJsonValue voice = o.value(QStringLiteral("characterName"));
        if (!id || !createdAt || !wavPath || !title || !noteCount || !durationSec)
            return std::nullopt;
        // The name may be absent, null or a string; another type, such as a number, counts as a
        // damaged record.
        if (!voice.isUndefined() && !voice.isNull() && !voice.isString())
            return std::nullopt;
        Take take{*id, *createdAt, *wavPath, std::nullopt, *title, *noteCount, *durationSec};
        if (voice.isString())
            take.characterName = voice.toString();
        takes.append(take);
    }
    return takes;
}

} // namespace orvel
