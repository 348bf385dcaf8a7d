#include "app/autosave/auto_save_settings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace orvel {

QList<AutoSaveSettings::Interval> AutoSaveSettings::allIntervals()
{
    return {Interval::off,  Interval::sec30, Interval::min1,
            Interval::min3, Interval::min5,  Interval::min10};
}

std::optional<AutoSaveSettings::Interval> AutoSaveSettings::intervalFromRawValue(qint64 raw)
{
    for (Interval interval : allIntervals())
        if (static_cast<qint64>(interval) == raw)
            return interval;
    return std::nullopt;
}

QByteArray AutoSaveSettings::toJson() const
{
    const QJsonObject object{{QStringLiteral("interval"), static_cast<int>(interval)},
                             {QStringLiteral("maxGenerations"), maxGenerations}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

// A JSON number that is a whole number within 64 bits.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

std::optional<AutoSaveSettings> AutoSaveSettings::fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<qint64> rawInterval = wholeNumber(object.value(QStringLiteral("interval")));
    const std::optional<qint64> generations =
        wholeNumber(object.value(QStringLiteral("maxGenerations")));
    if (!rawInterval || !generations)
        return std::nullopt;
    const std::optional<Interval> interval = intervalFromRawValue(*rawInterval);
    if (!interval)
        return std::nullopt;
    AutoSaveSettings settings;
    settings.interval = *interval;
    settings.maxGenerations =
        static_cast<int>(std::clamp<qint64>(*generations, kMinGenerations, kMaxGenerations));
    return settings;
}

} // namespace orvel
