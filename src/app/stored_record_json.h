#pragma once
// Field readers and writers shared by the records the user defaults keep as
// JSON (takes, recent files): every key required unless said otherwise, and
// a value of the wrong type fails the record.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel::storedjson {

// Seconds since 2001-01-01 00:00:00 UTC, the stored date form.
QJsonValue date(const QDateTime &date);
std::optional<QDateTime> date(const QJsonValue &value);
// 36 characters, upper case.
QJsonValue uuid(const QUuid &id);
std::optional<QUuid> uuid(const QJsonValue &value);
std::optional<QString> text(const QJsonValue &value);
std::optional<int64_t> integer(const QJsonValue &value);
std::optional<double> number(const QJsonValue &value);

} // namespace orvel::storedjson
