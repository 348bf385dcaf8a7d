/*
 * Turns chained calls into the bytes of a standard MIDI file. Each event method encodes its
 * message and stores it through add with an absolute tick and a priority; nothing is ordered until
 * data() sorts the events and writes the delta times. chunk() puts a track header before that
 * data, smfFile() joins the chunks behind a file header, and rmidFile() wraps the finished file in
 * RIFF. Values are not checked, so a test can also build files that contradict themselves.
 */
#include "import/midi/smf_builder.h"

#include <algorithm>

namespace orvel::test {

namespace {

// Writes the lowest given number of bytes, high byte first, and drops higher bits. With three
// bytes, 500000 becomes 07 A1 20.
void appendBigEndian(QByteArray &out, uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

QByteArray meta(int type, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.append(char(0xFF));
    bytes.append(static_cast<char>(type));
    bytes += varLen(payload.size());
    bytes += payload;
    return bytes;
}

} // namespace

// Seven bits go in each byte, high group first: 480 is 3 * 128 + 96 and becomes 83 60. The loop
// runs at least once, so zero still gives one byte. The value must not be negative.
QByteArray varLen(int64_t value)
{
    QByteArray groups;
    do {
        groups.prepend(static_cast<char>(value & 0x7F));
        value >>= 7;
    } while (value > 0);
    // The top bit says that another byte follows, so the last byte stays without it.
    for (qsizetype i = 0; i + 1 < groups.size(); ++i)
        groups[i] = static_cast<char>(groups[i] | 0x80);
    return groups;
}

SmfTrack &SmfTrack::add(int64_t tick, int priority, const QByteArray &bytes)
{
    // The list's size before the append serves as a running number, which later keeps calls with
    // equal tick and priority in the order they were made.
    m_events.append({tick, priority, m_events.size(), bytes});
    return *this;
}

// The note off sorts before a note on at the same tick, so a repeated pitch ends before it starts
// again. For a duration of zero this puts the off ahead of its own on.
SmfTrack &SmfTrack::note(int64_t tick, int64_t duration, int pitch, int channel, int velocity)
{
    noteOn(tick, pitch, channel, velocity);
    return noteOff(tick + duration, pitch, channel);
}

// The channel is merged into the status byte without a mask, so it must be 0 to 15. MIDI readers
// take velocity 0 as a note off.
SmfTrack &SmfTrack::noteOn(int64_t tick, int pitch, int channel, int velocity)
{
    const char bytes[] = {static_cast<char>(0x90 | channel), static_cast<char>(pitch),
                          static_cast<char>(velocity)};
    return add(tick, 2, QByteArray(bytes, 3));
}

SmfTrack &SmfTrack::noteOff(int64_t tick, int pitch, int channel)
{
    const char bytes[] = {static_cast<char>(0x80 | channel), static_cast<char>(pitch), 0x40};
    return add(tick, 1, QByteArray(bytes, 3));
}

SmfTrack &SmfTrack::lyric(int64_t tick, const QString &text)
{
    return lyricBytes(tick, text.toUtf8());
}

// Takes bytes as they are, for text that is not UTF-8. Priority 0 puts a lyric ahead of the note
// it belongs to at the same tick.
SmfTrack &SmfTrack::lyricBytes(int64_t tick, const QByteArray &bytes)
{
    return add(tick, 0, meta(0x05, bytes));
}

SmfTrack &SmfTrack::text(int64_t tick, const QString &text)
{
    return textBytes(tick, text.toUtf8());
}

SmfTrack &SmfTrack::textBytes(int64_t tick, const QByteArray &bytes)
{
    return add(tick, 0, meta(0x01, bytes));
}

SmfTrack &SmfTrack::name(const QString &name)
{
    return add(0, 0, meta(0x03, name.toUtf8()));
}

// The payload has three bytes, so a value of 2^24 or more loses its top bits. 500000 stands for
// 120 quarter notes a minute.
SmfTrack &SmfTrack::tempo(int64_t tick, uint32_t microsPerQuarter)
{
    QByteArray payload;
    appendBigEndian(payload, microsPerQuarter, 3);
    return add(tick, 0, meta(0x51, payload));
}

// The denominator is given as a power of two: 6/8 is numerator 6 and exponent 3.
SmfTrack &SmfTrack::timeSignature(int64_t tick, int numerator, int exponent)
{
    const char payload[] = {static_cast<char>(numerator), static_cast<char>(exponent), 0x18, 0x08};
    return add(tick, 0, meta(0x58, QByteArray(payload, 4)));
}

SmfTrack &SmfTrack::bend(int64_t tick, int value, int channel)
{
    // Moves the signed range to 0...16383, sent low seven bits first. The centre, 0, becomes 8192
    // and is written as 00 40.
    const int raw = value + 8192;
    const char bytes[] = {static_cast<char>(0xE0 | channel), static_cast<char>(raw & 0x7F),
                          static_cast<char>((raw >> 7) & 0x7F)};
    return add(tick, 1, QByteArray(bytes, 3));
}

SmfTrack &SmfTrack::controller(int64_t tick, int controller, int value, int channel)
{
    const char bytes[] = {static_cast<char>(0xB0 | channel), static_cast<char>(controller),
                          static_cast<char>(value)};
    return add(tick, 1, QByteArray(bytes, 3));
}

SmfTrack &SmfTrack::raw(int64_t tick, const QByteArray &bytes, int priority)
{
    return add(tick, priority, bytes);
}

QByteArray SmfTrack::data(bool endOfTrack) const
{
    // Sorting a copy leaves the track unchanged, so more events can be added after a call and
    // data() can be called again.
    QList<Event> events = m_events;
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    QByteArray out;
    int64_t previous = 0;
    for (const Event &event : std::as_const(events)) {
        out += varLen(event.tick - previous);
        out += event.bytes;
        previous = event.tick;
    }
    // The length is passed because the literal starts with a zero byte, at which a plain C string
    // would end.
    if (endOfTrack)
        out += QByteArray("\x00\xFF\x2F\x00", 4);
    return out;
}

QByteArray SmfTrack::chunk(bool endOfTrack) const
{
    const QByteArray body = data(endOfTrack);
    QByteArray out("MTrk");
    appendBigEndian(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

// The length is only written, not obeyed: six bytes follow it whatever it says.
QByteArray header(int format, int tracks, int division, uint32_t length)
{
    QByteArray out("MThd");
    appendBigEndian(out, length, 4);
    appendBigEndian(out, static_cast<uint32_t>(format), 2);
    appendBigEndian(out, static_cast<uint32_t>(tracks), 2);
    appendBigEndian(out, static_cast<uint32_t>(division), 2);
    return out;
}

// The declared number of tracks may differ from the chunks that follow.
QByteArray smfFile(int format, const QList<SmfTrack> &tracks, int division,
                   std::optional<int> declaredTracks)
{
    QByteArray out = header(format, declaredTracks.value_or(int(tracks.size())), division);
    for (const SmfTrack &track : tracks)
        out += track.chunk();
    return out;
}

QByteArray rmidFile(const QByteArray &smf, std::optional<uint32_t> declaredSize)
{
    const auto littleEndian = [](uint32_t value) {
        QByteArray out;
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        return out;
    };
    QByteArray body("RMID");
    body += "INFO" + littleEndian(3) + QByteArray("abc") + QByteArray(1, '\0'); // odd size, padded
    // Only this size can be made wrong; the outer RIFF size below is taken from the real body,
    // counted from "RMID" on.
    body += "data" + littleEndian(declaredSize.value_or(uint32_t(smf.size()))) + smf;
    return "RIFF" + littleEndian(uint32_t(body.size())) + body;
}

} // namespace orvel::test
