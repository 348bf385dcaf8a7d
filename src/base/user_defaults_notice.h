#pragma once

#include "base/bounded_file.h"

#include <QString>

namespace orvel {

// What the start found at the settings file's path instead of settings, for
// the user: a FIFO, a device, a socket or a folder (or a link to one), a file
// over the bound, or one the system would not read. It is told once.
struct UserDefaultsNotice {
    // What the bounded read of the file refused it for.
    using Cause = BoundedFile::Refusal;

    QString path;
    Cause cause = Cause::NotRegularFile;
    QString reason;  // the system's words, for Unreadable
    QString keptAs;  // where it was kept aside; empty when it could not be moved
    QString failure; // why it could not be moved

    // The lines the window shows, in the interface language.
    QString headline() const;
    QString detail() const;
    // What was wrong, in the interface language ("通常のファイルではありません").
    QString causeText() const;
};

} // namespace orvel
