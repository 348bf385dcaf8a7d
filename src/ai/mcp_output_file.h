#pragma once

#include "ai/mcp_host.h"
#include "ai/mcp_request.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace orvel {

// Where document.save and the exports write, and how: the path the client
// gives (absolute, with the command's extension) or a name from the song's
// title, cut to what the file system takes, beside the song's file or in the
// default folder; and a write that never replaces a file but adds a number to
// the name instead.
class McpOutputFile {
  public:
    McpOutputFile() = delete;

    // The title as a file name without extension: separators and line
    // breaks become "_", trimmed, at most 100 characters, "Orvel" in front
    // of an empty name or one that begins with a dot.
    static QString fileBaseName(const QString &title);

    // The path to write for `extension` (lower case, no dot). Throws
    // McpArgError: a bad or relative path, one holding a control character
    // (a NUL would cut the name the file system sees) or a file name holding
    // a direction control (FileNameFit::isDirectionControl), another
    // extension (with `extensionRefusal`), no path and nowhere to put it, a
    // missing folder.
    static QString outputPath(const McpRequest &request, const McpHost &host, const QString &baseName,
                              const QString &extension, const QString &extensionRefusal);

    struct Written {
        QString path;
        QString error; // empty when written
    };
    // Writes the bytes under `wanted`, else "<name><separator>2.<ext>" up to
    // 999, never replacing a file and never following a link at the name.
    // The bytes go into a temporary file in the folder first, which then
    // takes the first free name whole, so no name ever holds part of a file.
    // `beforeClaim`, when set, is asked once the temporary file is complete;
    // false abandons the write as a failing disk would (tests use it).
    static Written writeWithoutOverwriting(const QByteArray &bytes, const QString &wanted, QChar separator,
                                           const std::function<bool()> &beforeClaim = {});
};

} // namespace orvel
