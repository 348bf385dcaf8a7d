/*
 * Checks how raw MIDI packets become notes and which status the parser carries over from one
 * packet to the next. A table feeds each case's packets through parseAll, then compares both the
 * notes gathered and the running status left at the end. A second test sweeps byte values through
 * a fixed packet shape and checks that pitch and velocity stay within seven bits.
 */
#include "audio/midi_byte_parser.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Note = MIDIByteParser::Note;
using Packets = std::vector<std::vector<uint8_t>>;

// One parser takes the packets in order, so a status left by one applies to the next: {0x90, 60}
// then {62, 90} gives a single note-on for 62, the cut 60 being dropped.
std::vector<Note> parseAll(MIDIByteParser &parser, const Packets &packets)
{
    std::vector<Note> notes;
    for (const std::vector<uint8_t> &packet : packets) {
        const std::vector<Note> more = parser.parse(packet.data(), packet.size());
        notes.insert(notes.end(), more.begin(), more.end());
    }
    return notes;
}

TEST(MIDIByteParserTest, ByteTable)
{
    struct Case {
        const char *name;
        Packets packets;
        std::vector<Note> expected;
        // Expected status after the last packet, channel bits included, so 0x9F stays 0x9F; 0x00
        // means none is in force.
        uint8_t runningStatus;
    };
    const Case cases[] = {
        {"note-on, then note-on velocity 0", {{0x90, 60, 100}, {0x90, 60, 0}},
         {{true, 60, 100}, {true, 60, 0}}, 0x90},
        {"running status", {{0x90, 60, 100, 64, 100}}, {{true, 60, 100}, {true, 64, 100}}, 0x90},
        {"note-off, release velocity ignored", {{0x80, 60, 64}}, {{false, 60, 0}}, 0x80},
        {"a clock byte first", {{0xF8, 0x90, 60, 100}}, {{true, 60, 100}}, 0x90},
        {"a control change skipped", {{0xB0, 7, 100, 0x90, 60, 100}}, {{true, 60, 100}}, 0x90},
        {"a program change has one data byte", {{0xC0, 5, 0x90, 60, 100}}, {{true, 60, 100}}, 0x90},
        {"system exclusive ends the packet and the running status",
         {{0xF0, 0x7E, 0xF7, 0x90, 60, 100}, {60, 100}}, {}, 0x00},
        {"a cut message keeps its status for the next packet", {{0x90, 60}, {62, 90}},
         {{true, 62, 90}}, 0x90},
        {"channel 16 like channel 1", {{0x9F, 60, 100}}, {{true, 60, 100}}, 0x9F},
        {"a data byte without running status", {{60, 100}}, {}, 0x00},
        {"pitch bend and pressure skipped", {{0xE0, 0, 64, 0xD0, 10, 0xA0, 60, 5, 0x90, 61, 1}},
         {{true, 61, 1}}, 0x90},
        // A real-time byte may come anywhere, even between a status and its data.
        {"a clock byte inside a note-on", {{0x90, 0xF8, 60, 100}}, {{true, 60, 100}}, 0x90},
        {"active sensing between data bytes", {{0x90, 60, 0xFE, 100}}, {{true, 60, 100}}, 0x90},
        {"real-time bytes under running status", {{0x90, 60, 100, 0xF8, 64, 0xFF, 90}},
         {{true, 60, 100}, {true, 64, 90}}, 0x90},
        // A status byte where data is due drops the cut message and starts its own.
        {"a status cutting a message", {{0x90, 60, 0x80, 61, 0}}, {{false, 61, 0}}, 0x80},
        {"a status cutting a program change", {{0xC0, 0x90, 62, 80}}, {{true, 62, 80}}, 0x90},
    };
    for (const Case &c : cases) {
        // A fresh parser per case keeps one case's running status out of the next.
        MIDIByteParser parser;
        EXPECT_EQ(parseAll(parser, c.packets), c.expected) << c.name;
        EXPECT_EQ(parser.runningStatus(), c.runningStatus) << c.name;
    }
}

TEST(MIDIByteParserTest, NoByteBecomesAPitchAbove127)
{
    // Every byte value after every status, in every position.
    for (int status = 0x80; status <= 0xEF; status += 0x10) {
        // An int counter, since a uint8_t would wrap at 255 and never end the loop. Below 0x80 the
        // value acts as data: 0x90 with 5 gives note-ons for pitch 5 twice.
        for (int b = 0; b <= 0xFF; ++b) {
            MIDIByteParser parser;
            const std::vector<uint8_t> bytes = {static_cast<uint8_t>(status), static_cast<uint8_t>(b),
                                                60, static_cast<uint8_t>(b), 100, 62};
            for (const Note &note : parser.parse(bytes.data(), bytes.size())) {
                EXPECT_LE(note.pitch, 127) << std::hex << status << " " << b;
                EXPECT_LE(note.velocity, 127) << std::hex << status << " " << b;
            }
        }
    }
}

} // namespace
} // namespace orvel
