/*
 * Connects the Piapro Studio reader to the score import, turning its result into a success or a
 * failure. Without an unpacked member it only works out why.
 */
#include "import/ppsf/ppsf_score_reader.h"

#include "import/ppsf/ppsf_parser.h"

namespace orvel {

namespace {

ScoreImportResult failure(PPSFParser::ParseError error)
{
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("ppsf"), int(error), PPSFParser::errorKey(error), {}));
}

} // namespace

ScoreImportResult readPiaproStudioProject(const ScoreReaderInput &input)
{
    if (!input.member)
        return failure(PPSFParser::readProjectJSON(input.bytes));
    PPSFParser::Result result = PPSFParser::parse(*input.member, input.baseName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    if (result.tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    // The fallback error serves a result with nothing set, which parse does not return.
    return failure(result.error.value_or(PPSFParser::ParseError::invalidJSON));
}

} // namespace orvel
