#pragma once

#include "import/midi/midi_document_assembler.h"
#include "import/midi/midi_records.h"
#include "model/music_document.h"

namespace orvel {

// The reader's last stage: lyrics no encoding could read are taken out of
// the notes, the reader's own findings about the file are raised (doubtful
// encodings, missing note-offs, damage, SMPTE time, a broken division), the
// "read as lyrics" fix learns the "ー" it would bring, and every pending
// finding becomes one of the song's import notices.
class MIDIEndNotices {
  public:
    MIDIEndNotices() = delete;

    static void finish(MusicDocument &document, MIDIDocumentAssembler::Outcome &outcome,
                       const MIDIFileRecords &records);
};

} // namespace orvel
