/*
 * Adapts the project parser to the importers' common result. A song is passed on as it is, the two
 * limit errors map to the shared ones, and other kinds go out as a reader failure with number and
 * message key.
 */
#include "import/ustx/ustx_score_reader.h"

#include "import/ustx/ustx_parser.h"

namespace orvel {

ScoreImportResult readUSTXScore(const ScoreReaderInput &input)
{
    USTXImportResult result = USTXParser::parse(input.bytes, input.baseName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    const USTXParseError error = result.error.value_or(USTXParseError{});
    if (error.kind == USTXParseError::Kind::TooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    if (error.kind == USTXParseError::Kind::TooManyTracks)
        return ScoreImportResult::failure(ScoreImportError::tooManyTracks());
    // The number is the enumerator's position, so reordering the kinds changes it.
    return ScoreImportResult::failure(
        ScoreImportError::readerFailed(QStringLiteral("ustx"), int(error.kind), error.key(), {}));
}

} // namespace orvel
