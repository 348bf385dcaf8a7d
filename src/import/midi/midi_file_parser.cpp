#include "import/midi/midi_file_parser.h"

#include "import/midi/midi_document_assembler.h"
#include "import/midi/midi_end_notices.h"
#include "import/midi/midi_file_reader.h"

namespace orvel {

MIDIImportResult MIDIFileParser::parse(const QByteArray &data, const QString &name, bool isKaraoke)
{
    MusicDocument document;
    MIDIFileReader::Result read = MIDIFileReader::read(data, document);
    if (!read.records)
        return {std::nullopt, read.error};
    MIDIDocumentAssembler::Outcome outcome;
    if (auto error =
            MIDIDocumentAssembler::assemble(*read.records, document, name, isKaraoke, outcome))
        return {std::nullopt, error};
    // The chunks' notes and texts live on in the song's tracks; the end
    // notices read only what the records say of the whole file.
    read.records->tracks = {};
    MIDIEndNotices::finish(document, outcome, *read.records);
    return {std::move(document), std::nullopt};
}

} // namespace orvel
