/*
 * Turns dates, ids, texts and numbers into JSON values and back, with a fixed reference date as
 * its one shared value. The readers check the JSON type first and give nothing for what they
 * refuse, so a caller can tell a refused value from a stored zero or empty text.
 */
#include "app/stored_record_json.h"

#include <QTimeZone>

#include <cmath>

namespace orvel::storedjson {
namespace {

const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}

} // namespace

QJsonValue date(const QDateTime &date)
{
    return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

std::optional<QDateTime> date(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    // Within ±10,000 years; anything else is not a date this program wrote.
    if (!std::isfinite(seconds) || std::abs(seconds) > 3.2e11)
        return std::nullopt;
    // Rounding restores the whole millisecond: a product just under 1500 still gives 1500.
    return referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

QJsonValue uuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuid(const QJsonValue &value)
{
    // The length check refuses the 38-character form with braces, which fromString would accept.
    if (!value.isString() || value.toString().size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull() && value.toString() != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

std::optional<QString> text(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<int64_t> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Up to this limit a double holds every whole number exactly: 3.0 gives 3, while 3.5 gives
    // nothing.
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace orvel::storedjson
