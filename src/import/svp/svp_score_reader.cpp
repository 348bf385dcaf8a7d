/*
 * Runs the SVP parser on the input bytes and maps its outcome to an import result: the document
 * wins, then the two limit flags, then the parse error.
 */
#include "import/svp/svp_score_reader.h"

#include "import/svp/svp_parser.h"

namespace orvel {

ScoreImportResult readSynthesizerVProject(const ScoreReaderInput &input)
{
    SVPParser::Result result = SVPParser::parse(input.bytes, input.baseName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    if (result.tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    if (result.tooManyTracks)
        return ScoreImportResult::failure(ScoreImportError::tooManyTracks());
    // A result with no document, no limit flag and no error still has to fail, and does so as
    // invalidJSON.
    const SVPParser::ParseError error = result.error.value_or(SVPParser::ParseError::invalidJSON);
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("svp"), int(error), SVPParser::errorKey(error), {}));
}

} // namespace orvel
