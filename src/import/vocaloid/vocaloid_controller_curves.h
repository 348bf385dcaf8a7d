#pragma once

#include "model/note_event.h"

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// A controller curve point of a VOCALOID part, on the song's time line.
struct ControllerPoint {
    int64_t tick = 0;
    int64_t value = 0;

    friend bool operator==(const ControllerPoint &, const ControllerPoint &) = default;
};

// Controller name ("PIT", "DYN", …) to its points in file order.
using ControllerMap = QMap<QString, QList<ControllerPoint>>;

// The neutral value of a VOCALOID controller (0 for one it does not know).
int64_t vocaloidControllerDefault(const QString &name);

// The named controller's points ordered by tick, equal ticks in file order.
QList<ControllerPoint> controllerPoints(const QString &name, const ControllerMap &map);

// The value that holds over the whole note, none when it changes inside.
std::optional<int64_t> controllerValue(const NoteEvent &note, const QList<ControllerPoint> &points,
                                       int64_t defaultValue);

} // namespace orvel
