/*
 * Runs the MIDI parser on the input bytes and turns its outcome into an import result: a parsed
 * document is moved out, the two size limits get errors of their own, and other failures become a
 * generic reader error.
 */
#include "import/midi/midi_score_reader.h"

#include "import/midi/midi_file_parser.h"

namespace orvel {

ScoreImportResult readMIDIScore(const ScoreReaderInput &input)
{
    const bool isKaraoke = input.extension == QLatin1StringView("kar");
    MIDIImportResult result = MIDIFileParser::parse(input.bytes, input.baseName, isKaraoke);
    if (result.document)
        return ScoreImportResult::success(std::move(*result.document));
    // With neither document nor error, a default-constructed error still yields a failure.
    const MIDIParseError error = result.error.value_or(MIDIParseError{});
    if (error.kind == MIDIParseError::Kind::tooManyNotes)
        return ScoreImportResult::failure(ScoreImportError::tooManyNotes());
    if (error.kind == MIDIParseError::Kind::tooManyTracks)
        return ScoreImportResult::failure(ScoreImportError::tooManyTracks());
    return ScoreImportResult::failure(
        ScoreImportError::readerFailed(QStringLiteral("midi"), int(error.kind), error.key(), {}));
}

} // namespace orvel
