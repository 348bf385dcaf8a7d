/*
 * Hands the file to CCSParser and turns its result into the import's common form: a song, the
 * shared too-many-notes error, or a reader failure carrying "ccs", the error's number and its
 * message key.
 */
#include "import/ccs/ccs_score_reader.h"

#include "import/ccs/ccs_parser.h"

namespace orvel {

ScoreImportResult readCCSScore(const ScoreReaderInput &input)
{
    CCSParser::Result result = CCSParser::parse(input.bytes, input.baseName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    const CCSParser::ParseError error = result.error.value_or(CCSParser::ParseError::invalidXML);
    if (error == CCSParser::ParseError::tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("ccs"), int(error), CCSParser::errorKey(error), {}));
}

} // namespace orvel
