#pragma once

#include "synthesis/audio_exporter.h"

#include <QString>

namespace orvel {

// Where a take saved under another name and format goes.
struct ExportDestination {
    // "wav", "m4a", "aiff", "flac".
    static QString extension(AudioExporter::Format format);

    // The name offered for a take's base name: "<base>.<extension>".
    static QString offeredName(const QString &baseName, AudioExporter::Format format);

    // The chosen path when its extension, in any case, already is the
    // format's; otherwise whatever follows the name's last full stop is
    // replaced by the format's extension, and a name without one gets it.
    static QString path(const QString &chosen, AudioExporter::Format format);
};

} // namespace orvel
