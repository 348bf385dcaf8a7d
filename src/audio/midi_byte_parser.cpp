#include "audio/midi_byte_parser.h"

namespace orvel {
namespace {

bool isRealTime(uint8_t byte)
{
    return byte >= 0xF8;
}

} // namespace

std::vector<MIDIByteParser::Note> MIDIByteParser::parse(const uint8_t *bytes, size_t count)
{
    std::vector<Note> notes;
    size_t i = 0;
    while (i < count) {
        const uint8_t byte = bytes[i];
        if (isRealTime(byte)) {
            ++i;
            continue;
        }
        uint8_t status = 0;
        if (byte >= 0x80) {
            status = byte;
            ++i;
            if (status >= 0xF0) {
                // System exclusive or common: the rest of the packet is its.
                m_runningStatus = 0;
                return notes;
            }
            m_runningStatus = status;
        } else {
            status = m_runningStatus;
            if (status < 0x80)
                return notes; // a data byte with no running status
        }

        const uint8_t kind = status & 0xF0;
        const int needed = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        uint8_t data[2] = {0, 0};
        int taken = 0;
        bool cut = false;
        while (taken < needed) {
            if (i >= count)
                return notes; // cut off by the end of the packet
            const uint8_t next = bytes[i];
            if (isRealTime(next)) {
                ++i;
                continue;
            }
            if (next >= 0x80) {
                cut = true; // the next message starts here
                break;
            }
            data[taken++] = next;
            ++i;
        }
        if (cut)
            continue;
        if (kind == 0x80)
            notes.push_back({false, data[0], 0});
        else if (kind == 0x90)
            notes.push_back({true, data[0], data[1]});
    }
    return notes;
}

} // namespace orvel
