#pragma once

#include <QString>

#include <sys/types.h>

namespace orvel {

// The writers' door, as ReadOnlyFile is the readers': whether a new file may
// take the place of what is at a path. Only nothing or a regular file may be
// replaced. A FIFO, a device, a socket or a folder is refused and left as it
// is: a file renamed over it would stand where another program reads a pipe,
// or, for a program run as root, where /dev/zero was. A symbolic link counts
// as what it names: a link to a regular file is written through (a settings
// file kept in a dotfiles folder stays there), a link to a FIFO is refused.
// The path is looked at, never opened: opening a FIFO to write waits for a
// reader.
class ReplaceableFile {
  public:
    enum class Kind {
        Nothing,        // no file at the path, or a link to nothing
        RegularFile,    // a regular file, or a link to one
        NotRegularFile, // a device, FIFO, socket or folder, or a link to one
        Unknown,        // the file system refused the look (no permission, a loop of links)
    };

    static Kind at(const QString &path);

    // True when a writer may put a new file at `path`: everything but
    // NotRegularFile (where the look was refused, the write meets the cause
    // itself). Otherwise the refusal is logged and `refusal`, when given,
    // holds the readers' words for it in the interface language.
    static bool check(const QString &path, QString *refusal = nullptr);

    // "通常のファイルではありません", in the interface language.
    static QString refusalText();

    // The log's words for the kind of entry a stat or lstat found: "a
    // file", "a folder", "a FIFO", "a socket", "a link" or "a device".
    static QString kindWords(mode_t mode);
};

} // namespace orvel
