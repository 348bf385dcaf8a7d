#pragma once
#include "model/scale_assist_mode.h"
#include "model/scale_type.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// The editor's scale assist: which scale, on which root, and how strictly.
struct ScaleAssist {
    ScaleAssistMode mode = ScaleAssistMode::Off;
    ScaleType scaleType = ScaleType::Major;
    int64_t rootPitch = 0; // any pitch of the root; only its pitch class matters

    // In lock mode the nearest in-scale pitch in 0...127 (upward wins a tie);
    // in every other mode, or when nothing qualifies, the pitch unchanged.
    int64_t snap(int64_t pitch) const;

    // {"mode", "scaleType", "rootPitch"}; reading needs all three keys with
    // known raw values and an integer root, else it fails with `error` set.
    QJsonObject toJson() const;
    static std::optional<ScaleAssist> fromJson(const QJsonObject &object, QString *error = nullptr);

    friend bool operator==(const ScaleAssist &, const ScaleAssist &) = default;
};

} // namespace orvel
