/*
 * Turns a file name and raw bytes into the reader input that ZipImport::importInput takes,
 * deriving the base name and extension from the name alone.
 */
#include "route_input.h"

#include "import/score_reader_route.h"
#include "import/zip_import.h"

namespace orvel::fuzz {

ScoreImportResult importBytes(const char *fileName, const uint8_t *data, size_t size)
{
    // This constructor copies the bytes, so the import never holds the caller's buffer.
    return importBytes(fileName, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

ScoreImportResult importBytes(const char *fileName, QByteArray bytes)
{
    const QString name = QString::fromLatin1(fileName);
    ScoreReaderInput input;
    input.fileName = name;
    input.baseName = ZipImport::baseName(name);
    input.extension = ZipImport::lowerCaseExtension(name);
    input.bytes = std::move(bytes);
    return ZipImport::importInput(std::move(input));
}

} // namespace orvel::fuzz
