#pragma once

#include "import/ustx/ustx_parse_error.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// The song made from an OpenUtau project, or why there is none.
struct USTXImportResult {
    std::optional<MusicDocument> document;
    std::optional<USTXParseError> error;

    bool ok() const { return document.has_value(); }
};

// Reads an OpenUtau project (.ustx) into a new song at 480 ticks per
// quarter note: one track per track number its voice parts use, with the
// project's tempos and time signatures. Whatever cannot be read or held is
// replaced and reported as import notices; the import fails only when the
// text cannot be decoded, the project holds more notes than any import
// takes, or no note can be placed. Keeps no state between calls.
class USTXParser {
  public:
    // The file's bytes (UTF-8, else Shift_JIS, reported) and the title to
    // use when the project names none (the file name without extension).
    static USTXImportResult parse(const QByteArray &bytes, const QString &fallbackTitle);
    // A decoded project text.
    static USTXImportResult parseText(const QString &text, const QString &fallbackTitle);
};

} // namespace orvel
