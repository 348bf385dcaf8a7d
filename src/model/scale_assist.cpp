/*
 * Moves a pitch to the nearest note of the chosen scale and converts the settings to and from
 * JSON. Snapping works on pitch classes relative to the root, so any octave of the root gives the
 * same answer. Reading checks the mode, then the scale, then the root, and the error names the
 * first that fails.
 */
#include "model/scale_assist.h"

#include "base/checked_arithmetic.h"

namespace orvel {

int64_t ScaleAssist::snap(int64_t pitch) const
{
    if (mode != ScaleAssistMode::Lock)
        return pitch;
    const QList<int> &scale = pitchClasses(scaleType);
    const int64_t root = floorMod(rootPitch, 12);
    const auto inScale = [&](int64_t candidate) {
        return candidate >= 0 && candidate <= 127 &&
               scale.contains(static_cast<int>(floorMod(candidate - root, 12)));
    };
    // Searches outwards, upwards first: in C major 61 gives 62, although 60 is as near. Eleven
    // steps reach every pitch class, so a pitch further than that outside 0...127 comes back
    // unchanged.
    for (int64_t d = 0; d < 12; ++d) {
        // Near the 64-bit limits a candidate that would overflow is skipped.
        if (const auto up = checkedAdd(pitch, d); up && inScale(*up))
            return *up;
        if (const auto down = checkedSub(pitch, d); d > 0 && down && inScale(*down))
            return *down;
    }
    return pitch;
}

QJsonObject ScaleAssist::toJson() const
{
    return QJsonObject{{QLatin1StringView("mode"), rawValue(mode)},
                       {QLatin1StringView("rootPitch"), static_cast<qint64>(rootPitch)},
                       {QLatin1StringView("scaleType"), rawValue(scaleType)}};
}

std::optional<ScaleAssist> ScaleAssist::fromJson(const QJsonObject &object, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<ScaleAssist> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QJsonValue modeValue = object.value(QLatin1StringView("mode"));
    const QJsonValue typeValue = object.value(QLatin1StringView("scaleType"));
    const QJsonValue rootValue = object.value(QLatin1StringView("rootPitch"));
    const auto mode = scaleAssistModeFromRawValue(modeValue.toString());
    // A missing key is not a string either, so it gets the same message as an unknown mode.
    if (!modeValue.isString() || !mode)
        return fail(QStringLiteral("mode: expected one of off, display, warn, lock"));
    const auto type = scaleTypeFromRawValue(typeValue.toString());
    if (!typeValue.isString() || !type)
        return fail(QStringLiteral("scaleType: expected the raw name of a scale"));
    // A whole number inside the 64-bit range gives the same value for both defaults.
    if (!rootValue.isDouble() || rootValue.toInteger(0) != rootValue.toInteger(1))
        return fail(QStringLiteral("rootPitch: expected an integer"));
    return ScaleAssist{*mode, *type, rootValue.toInteger()};
}

} // namespace orvel
