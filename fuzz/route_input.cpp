#include "route_input.h"

#include "import/after_import_passes.h"
#include "import/score_reader_route.h"
#include "import/zip_import.h"
#include "import/zip_reader.h"

namespace orvel::fuzz {

ScoreImportResult importBytes(const char *fileName, const uint8_t *data, size_t size)
{
    const QString name = QString::fromLatin1(fileName);
    ScoreReaderInput input;
    input.fileName = name;
    input.baseName = ZipImport::baseName(name);
    input.extension = ZipImport::lowerCaseExtension(name);
    input.bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    const ScoreReaderRoute &route = scoreReaderRoute(input.extension);
    if (!route.archiveMember.isEmpty())
        input.member = ZipReader::dataNamed(route.archiveMember, input.bytes);
    ScoreImportResult result = route.read(input);
    if (result.document && !route.isZipOfScores)
        runAfterImportPasses(*result.document);
    return result;
}

} // namespace orvel::fuzz
