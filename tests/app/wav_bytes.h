#pragma once
// The bytes of a small take, written by hand so a test needs no audio
// library to leave one where the program looks for it.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace orvel::testing {

// A mono 16-bit WAV file of `frames` samples at 8 kHz, every sample `value`.
inline QByteArray wavBytes(int frames, qint16 value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = static_cast<quint32>(frames) * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    for (int i = 0; i < frames; ++i)
        out << value;
    return bytes;
}

} // namespace orvel::testing
