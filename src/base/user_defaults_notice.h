#pragma once

#include "base/bounded_file.h"

#include <QString>

namespace orvel {

// What the start found at the settings file's path instead of settings, for
// the user: a FIFO, a device, a socket or a folder (or a link to one), a file
// over the bound, or one the system would not read. Or, later, that the
// settings could not be written back: grown past the bound, the file
// read-only or immutable, the disk full, something else in its place. Each
// is told once.
struct UserDefaultsNotice {
    // What the bounded read of the file refused it for; for a write the file
    // system refused, Unreadable with the system's words.
    using Cause = BoundedFile::Refusal;

    enum class Kind {
        unread,    // judged at the start and kept aside (or not even that)
        unwritten, // read, but a write of the changes was refused
    };

    Kind kind = Kind::unread;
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
