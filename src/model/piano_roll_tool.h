#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

enum class PianoRollTool { Arrow, Pencil, Eraser, Scissors };

const QList<PianoRollTool> &allPianoRollTools();
QString rawValue(PianoRollTool tool);
std::optional<PianoRollTool> pianoRollToolFromRawValue(const QString &raw);
// The tool's help text in the interface language; only the arrow has a
// variant while the pitch curve is being edited.
QString helpText(PianoRollTool tool, bool f0Editing);

} // namespace orvel
