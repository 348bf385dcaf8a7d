#pragma once

#include "import/musicxml/musicxml_error.h"

#include <QByteArray>
#include <variant>

namespace orvel {

// Compressed MusicXML: a zip archive whose META-INF/container.xml names the
// score inside. Read in memory with the zip reader's size limits and CRC
// checks; member names never become paths on disk.
class MxlReader {
public:
    MxlReader() = delete;

    // The score's bytes, or mxlUnzipFailed / mxlNoScore.
    static std::variant<QByteArray, MusicXMLError> readScore(const QByteArray &archive);
};

} // namespace orvel
