/*
 * Hands the file's bytes to the UST parser and turns its outcome into the import entry's result,
 * passing a parse error on as its number and its text.
 */
#include "import/ust/ust_score_reader.h"

#include "import/ust/ust_parser.h"

namespace orvel {

ScoreImportResult readUSTScore(const ScoreReaderInput &input)
{
    USTImportResult result = USTParser().parse(input.bytes, input.baseName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    // A result with neither document nor error also ends here, so the error read below always
    // holds a value.
    if (result.tooManyNotes || !result.error)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("ust"), int(*result.error), USTParser::key(*result.error), {}));
}

} // namespace orvel
