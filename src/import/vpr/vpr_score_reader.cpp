/*
 * Hands a .vpr member to VPRParser and turns the variant it returns into a ScoreImportResult: the
 * document is moved out on success, while a ParseError becomes either the shared tooManyNotes
 * failure or a readerFailed carrying the kind, the message key and its arguments.
 */
#include "import/vpr/vpr_score_reader.h"

#include "import/vpr/vpr_parser.h"
#include "import/zip_reader.h"

#include <algorithm>

namespace orvel {

namespace {

// The archive lists the member, so it is its unpacking that failed: the file
// is damaged, not of another kind.
bool listsSequence(const QByteArray &archive)
{
    const auto entries = ZipReader::entries(archive);
    return entries && std::any_of(entries->cbegin(), entries->cend(), [](const ZipReader::Entry &e) {
               return e.name == QLatin1String("Project/sequence.json");
           });
}

} // namespace

ScoreImportResult readVPRScore(const ScoreReaderInput &input)
{
    using Kind = VPRParser::ParseError::Kind;
    // Without an unpacked member nothing is parsed. The archive listing then decides between
    // invalidJSON and notZipOrMissing.
    VPRParser::Result result =
        input.member ? VPRParser::parse(*input.member, input.baseName)
                     : VPRParser::Result(VPRParser::ParseError{
                           listsSequence(input.bytes) ? Kind::invalidJSON : Kind::notZipOrMissing});
    if (auto *document = std::get_if<MusicDocument>(&result))
        return ScoreImportResult::success(std::move(*document));
    const auto &error = std::get<VPRParser::ParseError>(result);
    if (error.kind == Kind::tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    // The list stays empty for the other kinds reaching this point.
    QList<FormatArg> arguments;
    if (error.kind == Kind::unreadableNotes)
        arguments.append(FormatArg(error.count));
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("vpr"), int(error.kind), error.key(), arguments));
}

} // namespace orvel
