#include "import/vpr/vpr_score_reader.h"

#include "import/vpr/vpr_parser.h"

namespace orvel {

ScoreImportResult readVPRScore(const ScoreReaderInput &input)
{
    using Kind = VPRParser::ParseError::Kind;
    VPRParser::Result result =
        input.member ? VPRParser::parse(*input.member, input.baseName)
                     : VPRParser::Result(VPRParser::ParseError{Kind::notZipOrMissing});
    if (auto *document = std::get_if<MusicDocument>(&result))
        return ScoreImportResult::success(std::move(*document));
    const auto &error = std::get<VPRParser::ParseError>(result);
    if (error.kind == Kind::tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    QList<FormatArg> arguments;
    if (error.kind == Kind::unreadableNotes)
        arguments.append(FormatArg(error.count));
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("vpr"), int(error.kind), error.key(), arguments));
}

} // namespace orvel
