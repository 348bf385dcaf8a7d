#pragma once

#include <QSet>
#include <QUuid>

#include <cstdint>

namespace orvel {

// The editor's selection as the command channel reads and sets it: the
// selected notes by identifier and the loop range on the ruler (a range
// counts as set when 0 <= loopStart < loopEnd).
struct McpSelection {
    QSet<QUuid> noteIDs;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    bool loopEnabled = false;

    bool hasRange() const { return loopStart >= 0 && loopStart < loopEnd; }

    friend bool operator==(const McpSelection &, const McpSelection &) = default;
};

} // namespace orvel
