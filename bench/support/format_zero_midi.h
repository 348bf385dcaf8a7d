#pragma once
// Generated standard MIDI files for the reader's benchmarks: one track of
// events written as they come, at 480 ticks per quarter note.
#include <QByteArray>

#include <cstdint>

namespace orvel::bench {

inline void appendVariableLength(QByteArray &out, uint32_t value)
{
    char bytes[5];
    int count = 0;
    bytes[count++] = char(value & 0x7F);
    while (value >>= 7)
        bytes[count++] = char(0x80 | (value & 0x7F));
    while (count > 0)
        out.append(bytes[--count]);
}

// A lyric meta event with no time before it.
inline QByteArray lyricAtSameTick(const QByteArray &utf8)
{
    QByteArray event("\x00\xFF\x05", 3);
    appendVariableLength(event, uint32_t(utf8.size()));
    return event + utf8;
}

// A note-on on the first channel with no time before it.
inline QByteArray noteOnAtSameTick(int pitch)
{
    return QByteArray("\x00\x90", 2) + char(pitch) + char(100);
}

// A format-0 file whose one track holds these events (each with its own
// delta time), then the end of the track.
inline QByteArray formatZeroFile(const QByteArray &events)
{
    const QByteArray track = events + QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    file += "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8)
        file.append(char((track.size() >> shift) & 0xFF));
    return file + track;
}

} // namespace orvel::bench
