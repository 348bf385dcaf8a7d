/*
 * Decides which reader opens a file, from its extension alone. A fixed table of rows is built once
 * and searched from the top, and its last row, which names no extension, takes whatever the others
 * did not. Each row also says whether the reader wants bytes or a path, and how large a file may
 * be. The small adapters here bring the zip and MusicXML importers to the common reader signature.
 */
#include "import/score_reader_route.h"

#include "import/ccs/ccs_score_reader.h"
#include "import/midi/midi_score_reader.h"
#include "import/musicxml/musicxml_parser.h"
#include "import/ppsf/ppsf_score_reader.h"
#include "import/song_file_import.h"
#include "import/svp/svp_score_reader.h"
#include "import/tssln/tssln_score_reader.h"
#include "import/ust/ust_score_reader.h"
#include "import/ustx/ustx_score_reader.h"
#include "import/vpr/vpr_score_reader.h"
#include "import/vsqx/vsqx_score_reader.h"
#include "import/zip_import.h"

namespace orvel {

ScoreReader notSupportedYet(const QString &formatName)
{
    // The name is captured by value because the returned reader is called long after the caller's
    // string may be gone.
    return [formatName](const ScoreReaderInput &) {
        return ScoreImportResult::failure(ScoreImportError::notSupportedYet(formatName));
    };
}

namespace {

ScoreImportResult readZipOfScores(const ScoreReaderInput &input)
{
    // Uses only the path, which is why its row asks for Input::Path.
    return ZipImport::importZip(input.path);
}

ScoreImportResult readMusicXML(const ScoreReaderInput &input)
{
    MusicXMLImportResult result = importMusicXML(input.bytes, input.fileName);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    // The fallback covers a result that has neither document nor error, so the caller still gets a
    // failure to show.
    const MusicXMLError &error = result.error.value_or(MusicXMLError::plain(MusicXMLError::Kind::NotXML));
    // The two limits are turned into the shared errors, so they keep their own kinds and do not
    // end up as ReaderFailed.
    if (error.kind == MusicXMLError::Kind::TooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    if (error.kind == MusicXMLError::Kind::TooManyTracks)
        return ScoreImportResult::failure(ScoreImportError::tooManyTracks());
    QList<FormatArg> arguments;
    for (const QString &argument : error.arguments())
        arguments.append(FormatArg(argument));
    return ScoreImportResult::failure(ScoreImportError::readerFailed(
        QStringLiteral("musicxml"), int(error.kind), error.key(), arguments));
}

QList<ScoreReaderRoute> buildRoutes()
{
    using Input = ScoreReaderRoute::Input;
    auto s = [](const char *text) { return QString::fromLatin1(text); };
    // Adding a format: replace its notSupportedYet() with the reader's entry.
    const int64_t song = ScoreReaderRoute::kMaxSongFileSize;
    const int64_t archive = ScoreReaderRoute::kMaxArchiveFileSize;
    // Fields left out at the end of a row take the struct's defaults: not a zip of scores, and at
    // most 64 MiB. The row without extensions must stay last, since the lookup falls back on
    // position, not on the empty list.
    return {
        {{s("rkproj")}, Input::Bytes, {}, &readSongFile, false, song},
        {{s("zip")}, Input::Path, {}, &readZipOfScores, true, archive},
        {{s("mid"), s("midi"), s("kar"), s("smf"), s("rmi")}, Input::Bytes, {}, &readMIDIScore},
        {{s("ust")}, Input::Bytes, {}, &readUSTScore},
        {{s("svp")}, Input::Bytes, {}, &readSynthesizerVProject},
        {{s("vsqx")}, Input::Bytes, {}, &readVSQXScore},
        {{s("vpr")}, Input::Bytes, s("Project/sequence.json"), &readVPRScore, false, archive},
        {{s("ppsf")}, Input::Bytes, s("ppsf.json"), &readPiaproStudioProject, false, archive},
        {{s("tssln")}, Input::Bytes, {}, &readTSSLNScore},
        {{s("ccs"), s("ccst")}, Input::Bytes, {}, &readCCSScore},
        {{s("ustx")}, Input::Bytes, {}, &readUSTXScore},
        {{}, Input::Bytes, {}, &readMusicXML},
    };
}

} // namespace

const QList<ScoreReaderRoute> &scoreReaderRoutes()
{
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid.
    static const QList<ScoreReaderRoute> routes = buildRoutes();
    return routes;
}

const ScoreReaderRoute &scoreReaderRoute(const QString &lowerCaseExtension)
{
    const auto &routes = scoreReaderRoutes();
    for (const ScoreReaderRoute &route : routes) {
        // The comparison is case-sensitive: "kar" finds the MIDI row, while "KAR" would match
        // nothing and fall through to MusicXML. The caller must lower the case first.
        if (route.extensions.contains(lowerCaseExtension))
            return route;
    }
    return routes.last();
}

} // namespace orvel
