#pragma once

#include "import/midi/midi_lyric_sources.h"
#include "import/midi/midi_parse_error.h"
#include "import/midi/midi_pending_notice.h"
#include "import/midi/midi_records.h"
#include "model/import_notice_kind.h"
#include "model/music_document.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// Builds the song from what the chunk walk read: decides where the lyrics
// are, splits tracks whose channels are separate parts, finishes every part
// into tracks, orders them lyrics first, and sets the title, tempo map and
// time signatures. Findings are kept for the reader's end notices.
class MIDIDocumentAssembler {
  public:
    struct Outcome {
        MIDIPendingNotices pending;
        QList<ImportNoticeKind> documentKinds; // about the whole file
        QList<MIDILyricSources::GarbledLyric> garbledLyrics;
    };

    MIDIDocumentAssembler() = delete;

    // Fails with noNotes (or unexpectedEOF for a damaged file) when not one
    // note was read.
    static std::optional<MIDIParseError> assemble(MIDIFileRecords &records, MusicDocument &document,
                                                  const QString &name, bool isKaraoke,
                                                  Outcome &outcome);

    // Sorted by tick, file order kept among equal ticks, then the last event
    // of each tick kept.
    static QList<TempoEvent> mergeTempoEvents(const QList<TempoEvent> &events);
    static QList<TimeSignatureEvent> mergeTimeSignatures(const QList<TimeSignatureEvent> &events);
};

} // namespace orvel
