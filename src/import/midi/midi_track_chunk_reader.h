#pragma once

#include "import/midi/midi_byte_cursor.h"
#include "import/midi/midi_records.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// Reads the events of one "MTrk" chunk into a raw track: notes with their
// channels and note-on order, lyric and text payloads, controller lists,
// tempo and time-signature events and the title, and closes the notes left
// open at its end. Damage is recorded, never thrown: the chunk is cut where
// it starts and the walk learns whether it may go on.
class MIDITrackChunkReader {
  public:
    enum class Ending {
        complete,  // the events ran to the chunk's declared end
        cut,       // a data byte arrived before any status; later chunks are read
        malformed, // a value was corrupt or crossed the chunk's end; later chunks are read
        endOfFile, // the file ended inside the chunk; nothing follows
    };

    struct Setup {
        int64_t index = 0;       // the number of this track chunk
        bool readsTitle = false; // the chunk may name the song
        bool namesParts = false; // the chunk's parts may go by its own name
        int64_t ppq = 480;
        std::optional<double> tickScale;
    };

    MIDITrackChunkReader(const QByteArray &bytes, const Setup &setup, MIDIFileRecords &records,
                         int64_t &textSeq, MusicDocument &document);

    // Reads the chunk body from `begin` to `end` (which may lie past the end
    // of the file) and returns how it ended; `track()` then holds the result.
    Ending read(int64_t begin, int64_t end);

    const MIDIRawTrack &track() const { return m_track; }
    MIDIRawTrack takeTrack() { return std::move(m_track); }
    // The chunk's last absolute tick, in file ticks.
    int64_t lastTick() const { return m_tick; }

  private:
    struct OpenNote {
        int64_t tick = 0;
        int64_t velocity = 0;
        int64_t seq = 0;
    };

    bool readEvent(MIDIByteCursor &cursor, Ending &ending);
    bool readChannelMessage(MIDIByteCursor &cursor, uint8_t status);
    bool readMetaEvent(MIDIByteCursor &cursor);
    void readControlChange(int channel, int controller, int value);
    void readName(const QByteArray &payload);
    void readText(const QByteArray &payload);
    void noteOn(int channel, int key, int velocity);
    void closeNote(int channel, int key, int64_t endTick);
    void closeOpenNotes();
    int64_t scaled(int64_t fileTick) const;

    const QByteArray &m_bytes;
    Setup m_setup;
    MIDIFileRecords &m_records;
    int64_t &m_textSeq;
    MusicDocument &m_document;

    MIDIRawTrack m_track;
    // By channel * 256 + key: the key byte is read whole and may exceed 127.
    QMap<int, QList<OpenNote>> m_openNotes;
    QHash<int, QList<int64_t>> m_onsetsByChannel; // file ticks, ascending
    QHash<int, std::pair<int, int>> m_rpnByChannel;
    QHash<int, std::pair<int, int>> m_bendRangeByChannel;
    int64_t m_tick = 0;
    uint8_t m_status = 0;
    uint8_t m_runningStatus = 0;
    int64_t m_noteOnCounter = 0;
    bool m_endOfTrackSeen = false;
    bool m_nameRead = false;
};

} // namespace orvel
