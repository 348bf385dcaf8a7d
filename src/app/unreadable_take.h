#pragma once

#include <QString>

namespace orvel {

// A take chosen from the take list whose file no longer reads as a take
// (gone, replaced by something that is not a regular file, damaged): the
// mini player says why where the take would show, as long as that take
// stays the current one.
struct UnreadableTake {
    QString wavPath;
    QString reason; // the file's own reason, as a phrase in the interface language

    friend bool operator==(const UnreadableTake &, const UnreadableTake &) = default;
};

} // namespace orvel
