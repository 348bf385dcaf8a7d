/*
 * Adapts the VSQX parser to the import dispatcher. A parsed document is moved into a success
 * result. Note and track limits map to errors shared by the importers, and the other kinds become
 * a readerFailed error that carries the parser's kind number, message key and arguments.
 */
#include "import/vsqx/vsqx_score_reader.h"

#include "import/vsqx/vsqx_parser.h"

namespace orvel {

ScoreImportResult readVSQXScore(const ScoreReaderInput &input)
{
    VSQXParser::Result result = VSQXParser::parse(input.bytes, input.baseName);
    if (auto *document = std::get_if<MusicDocument>(&result))
        return ScoreImportResult::success(std::move(*document));
    const auto &error = std::get<VSQXParser::ParseError>(result);
    if (error.kind == VSQXParser::ParseError::Kind::tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    if (error.kind == VSQXParser::ParseError::Kind::tooManyTracks)
        return ScoreImportResult::failure(ScoreImportError::tooManyTracks());
    // Filled for two kinds: the count of unreadable notes, or the size limit converted from bytes
    // to MiB.
    QList<FormatArg> arguments;
    if (error.kind == VSQXParser::ParseError::Kind::unreadableNotes)
        arguments.append(FormatArg(error.count));
    else if (error.kind == VSQXParser::ParseError::Kind::tooLarge)
        arguments.append(FormatArg(VSQXParser::maxFileSize / 1'048'576));
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("vsqx"), int(error.kind), error.key(), arguments));
}

} // namespace orvel
