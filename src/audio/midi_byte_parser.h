#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvel {

// MIDI 1.0 bytes to note events, one packet at a time, with running status
// carried from packet to packet. Notes of all 16 channels are taken; control
// changes, pressure, pitch bend and program changes are skipped; a system
// exclusive or common status ends the packet and clears the running status.
//
// Real-time bytes (0xF8...0xFF) may come anywhere, even inside a message, and
// are skipped wherever they come; a status byte where a data byte is due
// drops the message it cuts and starts its own. So no byte of the stream is
// ever taken as a pitch above 127.
class MIDIByteParser {
  public:
    struct Note {
        bool isNoteOn = false;
        int pitch = 0;
        int velocity = 0; // 0 for a note-off message
        friend bool operator==(const Note &, const Note &) = default;
    };

    // The notes of one packet, in order. A message cut off by the end of the
    // packet is dropped; its status survives as the running status.
    std::vector<Note> parse(const uint8_t *bytes, size_t count);

    uint8_t runningStatus() const { return m_runningStatus; }

  private:
    uint8_t m_runningStatus = 0;
};

} // namespace orvel
