// Live MIDI bytes from a keyboard, as the input manager hands each packet
// of the device to its byte parser, running status carried across packets.
// The first byte sets the packets' size; the rest is the stream. No byte is
// ever taken as a pitch or velocity above 127.
#include "fuzz_target.h"

#include "audio/midi_byte_parser.h"

#include <algorithm>

ORVEL_FUZZ_TARGET(midi_bytes)
{
    if (size == 0)
        return;
    const size_t packet = 1 + data[0] % 24;
    orvel::MIDIByteParser parser;
    int ons = 0;
    int offs = 0;
    std::string last;
    for (size_t at = 1; at < size; at += packet) {
        for (const orvel::MIDIByteParser::Note &note :
             parser.parse(data + at, std::min(packet, size - at))) {
            ORVEL_FUZZ_CHECK(note.pitch >= 0 && note.pitch <= 127);
            ORVEL_FUZZ_CHECK(note.velocity >= 0 && note.velocity <= 127);
            ORVEL_FUZZ_CHECK(note.isNoteOn || note.velocity == 0);
            ++(note.isNoteOn ? ons : offs);
            last = (note.isNoteOn ? "on " : "off ") + std::to_string(note.pitch) + "/" +
                   std::to_string(note.velocity);
        }
        const uint8_t status = parser.runningStatus();
        ORVEL_FUZZ_CHECK(status == 0 || (status >= 0x80 && status < 0xF0));
    }
    ORVEL_FUZZ_OUTCOME("notes: " + std::to_string(ons) + " on, " + std::to_string(offs) + " off" +
                       (last.empty() ? "" : ", last " + last));
}
