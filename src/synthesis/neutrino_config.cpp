/*
 * Converts the NEUTRINO settings to and from JSON and compares them. Writing puts each field under
 * its own key; reading goes through small typed readers that fall back to the value of a
 * default-constructed config. A new field has to be added to the writer, the reader and the
 * comparison alike, or it is lost on saving or its changes go unnoticed.
 */
#include "synthesis/neutrino_config.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

QString readText(const QJsonObject &o, const char *key, const QString &fallback)
{
    // A missing key gives an undefined value, which is no string either, so it takes the same path
    // as null. An empty string is kept as it is.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

bool readFlag(const QJsonObject &o, const char *key, bool fallback)
{
    // Only a JSON true or false counts; 1 or "true" takes the default.
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

// Whole numbers only: 2.5, a non-finite value or one outside 64 bits takes
// the default rather than being rounded or wrapped.
int64_t readInteger(const QJsonObject &o, const char *key, int64_t fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // 3.0 passes as 3. The bounds lie just inside the 64-bit range, whose end is about 9.22e18.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
        return fallback;
    // Read from the JSON value, not from the double, which cannot hold every whole number above
    // 2^53.
    return v.toInteger(fallback);
}

bool sameText(const QString &a, const QString &b)
{
    // Normalising is needed only when the plain comparison fails. It makes "が" as one character
    // equal to "か" followed by a combining mark.
    return a == b || a.normalized(QString::NormalizationForm_C) ==
                         b.normalized(QString::NormalizationForm_C);
}

} // namespace

QJsonObject NEUTRINOConfig::toJson() const
{
    // The casts pick one QJsonValue constructor: int64_t may be long where qint64 is long long,
    // and the call would then be ambiguous.
    return QJsonObject{
        {QStringLiteral("neutrinoDirectory"), neutrinoDirectory},
        {QStringLiteral("selectedCharacterName"), selectedCharacterName},
        {QStringLiteral("numThreads"), static_cast<qint64>(numThreads)},
        {QStringLiteral("transposeKey"), static_cast<qint64>(transposeKey)},
        {QStringLiteral("supportModel"), supportModel},
        {QStringLiteral("useGpu"), useGpu},
        {QStringLiteral("gpuId"), static_cast<qint64>(gpuId)},
        {QStringLiteral("useBestGpu"), useBestGpu},
        {QStringLiteral("singlePhraseMode"), singlePhraseMode},
        {QStringLiteral("singlePhraseNumber"), static_cast<qint64>(singlePhraseNumber)},
        {QStringLiteral("skipTiming"), skipTiming},
        {QStringLiteral("skipF0"), skipF0},
        {QStringLiteral("skipMelspec"), skipMelspec},
        {QStringLiteral("skipWav"), skipWav},
    };
}

NEUTRINOConfig NEUTRINOConfig::fromJson(const QJsonObject &o)
{
    // An untouched config supplies the fallbacks, so the default values are kept in the struct
    // alone.
    const NEUTRINOConfig d;
    NEUTRINOConfig c;
    c.neutrinoDirectory = readText(o, "neutrinoDirectory", d.neutrinoDirectory);
    c.selectedCharacterName = readText(o, "selectedCharacterName", d.selectedCharacterName);
    c.numThreads = readInteger(o, "numThreads", d.numThreads);
    c.transposeKey = readInteger(o, "transposeKey", d.transposeKey);
    c.supportModel = readText(o, "supportModel", d.supportModel);
    c.useGpu = readFlag(o, "useGpu", d.useGpu);
    c.gpuId = readInteger(o, "gpuId", d.gpuId);
    c.useBestGpu = readFlag(o, "useBestGpu", d.useBestGpu);
    c.singlePhraseMode = readFlag(o, "singlePhraseMode", d.singlePhraseMode);
    c.singlePhraseNumber = readInteger(o, "singlePhraseNumber", d.singlePhraseNumber);
    c.skipTiming = readFlag(o, "skipTiming", d.skipTiming);
    c.skipF0 = readFlag(o, "skipF0", d.skipF0);
    c.skipMelspec = readFlag(o, "skipMelspec", d.skipMelspec);
    c.skipWav = readFlag(o, "skipWav", d.skipWav);
    return c;
}

bool operator==(const NEUTRINOConfig &a, const NEUTRINOConfig &b)
{
    return sameText(a.neutrinoDirectory, b.neutrinoDirectory) &&
           sameText(a.selectedCharacterName, b.selectedCharacterName) &&
           a.numThreads == b.numThreads && a.transposeKey == b.transposeKey &&
           sameText(a.supportModel, b.supportModel) && a.useGpu == b.useGpu &&
           a.gpuId == b.gpuId && a.useBestGpu == b.useBestGpu &&
           a.singlePhraseMode == b.singlePhraseMode &&
           a.singlePhraseNumber == b.singlePhraseNumber && a.skipTiming == b.skipTiming &&
           a.skipF0 == b.skipF0 && a.skipMelspec == b.skipMelspec && a.skipWav == b.skipWav;
}

} // namespace orvel
