/*
 * Runs the project parser on the input bytes and turns its result into the import dispatcher's
 * success or failure form.
 */
#include "import/tssln/tssln_score_reader.h"

#include "import/tssln/tssln_parser.h"

namespace orvel {

ScoreImportResult readTSSLNScore(const ScoreReaderInput &input)
{
    TSSLNParser::Result result = TSSLNParser::parse(input.bytes, input.baseName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    // A result with neither a document nor an error counts as damaged, so a failure has an error
    // to report.
    const TSSLNParser::ParseError error = result.error.value_or(TSSLNParser::ParseError::damaged);
    if (error == TSSLNParser::ParseError::tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("tssln"), int(error), TSSLNParser::errorKey(error), {}));
}

} // namespace orvel
