#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// How the scale assist treats pitches outside the scale.
enum class ScaleAssistMode { Off, Display, Warn, Lock };

const QList<ScaleAssistMode> &allScaleAssistModes();
QString rawValue(ScaleAssistMode mode); // "off", "display", "warn", "lock"
std::optional<ScaleAssistMode> scaleAssistModeFromRawValue(const QString &raw);
// In the interface language.
QString displayName(ScaleAssistMode mode);
QString helpText(ScaleAssistMode mode);

} // namespace orvel
