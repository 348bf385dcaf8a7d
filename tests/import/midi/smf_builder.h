#pragma once
// Builds small standard MIDI files for the reader's tests: events at
// absolute ticks, written in tick order with delta times, and raw bytes
// where a test needs a broken file.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel::test {

class SmfTrack {
  public:
    SmfTrack &note(int64_t tick, int64_t duration, int pitch, int channel = 0, int velocity = 100);
    SmfTrack &noteOn(int64_t tick, int pitch, int channel = 0, int velocity = 100);
    SmfTrack &noteOff(int64_t tick, int pitch, int channel = 0);
    SmfTrack &lyric(int64_t tick, const QString &text);
    SmfTrack &lyricBytes(int64_t tick, const QByteArray &bytes);
    SmfTrack &text(int64_t tick, const QString &text);
    SmfTrack &textBytes(int64_t tick, const QByteArray &bytes);
    SmfTrack &name(const QString &name);
    SmfTrack &tempo(int64_t tick, uint32_t microsPerQuarter);
    SmfTrack &timeSignature(int64_t tick, int numerator, int exponent);
    SmfTrack &bend(int64_t tick, int value, int channel = 0); // -8192...8191
    SmfTrack &controller(int64_t tick, int controller, int value, int channel = 0);
    // The event bytes after the delta time, as they stand.
    SmfTrack &raw(int64_t tick, const QByteArray &bytes, int priority = 1);

    // The track data (with an end-of-track event unless told otherwise).
    QByteArray data(bool endOfTrack = true) const;
    // "MTrk", the data's length and the data.
    QByteArray chunk(bool endOfTrack = true) const;

  private:
    struct Event {
        int64_t tick = 0;
        int priority = 1; // at one tick: 0 texts, 1 note offs and others, 2 note ons
        qsizetype order = 0;
        QByteArray bytes;
    };
    SmfTrack &add(int64_t tick, int priority, const QByteArray &bytes);
    QList<Event> m_events;
};

QByteArray varLen(int64_t value);
QByteArray header(int format, int tracks, int division, uint32_t length = 6);
// A whole file: the header and each track's chunk.
QByteArray smfFile(int format, const QList<SmfTrack> &tracks, int division = 480,
                   std::optional<int> declaredTracks = std::nullopt);
// The bytes wrapped in a RIFF "RMID" container.
QByteArray rmidFile(const QByteArray &smf, std::optional<uint32_t> declaredSize = std::nullopt);

} // namespace orvel::test
