/*
 * Builds the bytes of a whole MIDI file in memory: the header chunk, then the conductor chunk,
 * then one chunk per song track. For each track the events are gathered with absolute ticks,
 * sorted, and passed through one shared step that turns ticks into delta times and checks range
 * and size. The first failure ends the work and the bytes built so far are dropped, so a caller
 * gets either a complete file or an error. Sorting is done on copies, which leaves the song
 * unchanged.
 */
#include "import/midi/midi_file_writer.h"

#include "base/checked_arithmetic.h"
#include "model/ticks.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// A chunk states its length in 32 bits; a longer one would wrap in the cast in trackChunk and
// mislead a reader about where the next chunk starts.
constexpr int64_t kMaxChunkData = 0xFFFF'FFFF;

// One event of a track before it is written: its tick, its place among the
// events of that tick (lyric, note on, note off) and its bytes.
struct Evt {
    // Absolute, from the start of the song; appendEvents turns it into a delta time.
    int64_t tick = 0;
    int64_t order = 0;
    QByteArray bytes;
};

// Most significant byte first whatever the host's byte order: 6 becomes 00 00 00 06.
void appendUInt32(QByteArray &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// Writes the low 16 bits and drops the rest, so callers keep the value within 65,535. 480 becomes
// 01 E0.
void appendUInt16(QByteArray &out, uint32_t value)
{
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

// The payload must be no longer than maxQuantity: the length field is clamped there, and would no
// longer match the bytes that follow it. Callers with text of free length check this first.
QByteArray metaEvent(uint8_t type, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.append(char(0xFF));
    bytes.append(static_cast<char>(type));
    bytes += MIDIFileWriter::variableLengthQuantity(payload.size());
    bytes += payload;
    return bytes;
}

// The file states a denominator as the exponent of a power of two: 8 gives 3, as 2^3 = 8. 4 has no
// case of its own and shares the default with every value not listed.
int denominatorPower(int64_t denominator)
{
    switch (denominator) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    default:
        return 2;
    }
}

// The events, already in order, each after its delta time, and the end of
// the track. Fails when a tick lies before 0 or further from the event
// before it than a delta time can say: the file would place it elsewhere.
std::optional<MIDIWriteError> appendEvents(QByteArray &data, const QList<Evt> &events,
                                           const QString &trackName)
{
    // Starting from 0 makes the first delta the first event's own tick. Ticks 0, 480, 480 give
    // deltas 0, 480, 0.
    int64_t previous = 0;
    for (const Evt &event : events) {
        // Saturating, so that extreme ticks cannot wrap into a delta that passes the test below.
        // As the events are sorted, a negative delta can only come from a tick before 0.
        const int64_t delta = saturatingSub(event.tick, previous);
        if (delta < 0 || delta > MIDIFileWriter::maxQuantity)
            return MIDIWriteError{MIDIWriteError::Kind::tickOutOfRange, event.tick, trackName};
        data += MIDIFileWriter::variableLengthQuantity(delta);
        data += event.bytes;
        previous = event.tick;
        // Tested after each event, so an oversized track stops growing soon after it passes the
        // limit.
        if (data.size() > kMaxChunkData)
            return MIDIWriteError{MIDIWriteError::Kind::trackTooLarge, 0, trackName};
    }
    // The length 4 must be given: the literal starts with a zero byte (the delta time) and would
    // otherwise be read as empty. These bytes can themselves cross the limit, hence the second
    // test.
    data += QByteArray("\x00\xFF\x2F\x00", 4);
    if (data.size() > kMaxChunkData)
        return MIDIWriteError{MIDIWriteError::Kind::trackTooLarge, 0, trackName};
    return std::nullopt;
}

// The stated length covers the data alone, not the 8 bytes of tag and length. The data must
// already have passed the size tests in appendEvents.
QByteArray trackChunk(const QByteArray &data)
{
    QByteArray chunk("MTrk");
    appendUInt32(chunk, static_cast<uint32_t>(data.size()));
    chunk += data;
    return chunk;
}

std::optional<MIDIWriteError> writeConductorTrack(const MusicDocument &song, QByteArray &out)
{
    // Stable sorting keeps events of the same tick in the song's order, so the one that came last
    // there also comes last in the file.
    QList<TempoEvent> tempos = song.tempoMap;
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
    QList<TimeSignatureEvent> signatures = song.timeSignatures;
    std::stable_sort(
        signatures.begin(), signatures.end(),
        [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) { return a.tick < b.tick; });
    QList<Evt> events;
    for (const TempoEvent &tempo : std::as_const(tempos)) {
        // Held to at most 16,777,215, so it fits the three bytes of the payload. 120 bpm gives
        // 500,000, written 07 A1 20.
        const int64_t micros = MIDIFileWriter::microsecondsPerQuarter(tempo.bpm);
        QByteArray payload;
        payload.append(static_cast<char>((micros >> 16) & 0xFF));
        payload.append(static_cast<char>((micros >> 8) & 0xFF));
        payload.append(static_cast<char>(micros & 0xFF));
        events.append({tempo.tick, 0, metaEvent(0x51, payload)});
    }
    for (const TimeSignatureEvent &signature : std::as_const(signatures)) {
        // The numerator has one byte. A value outside it is refused instead of clamped, as
        // clamping would change the metre.
        if (signature.numerator < 1 || signature.numerator > 255)
            return MIDIWriteError{
                MIDIWriteError::Kind::numeratorOutOfRange, signature.numerator, {}};
        // 6/8 gives the payload 06 03 18 08.
        QByteArray payload;
        payload.append(static_cast<char>(signature.numerator));
        payload.append(static_cast<char>(denominatorPower(signature.denominator)));
        payload.append(char(0x18)); // 24 MIDI clocks per metronome click
        payload.append(char(0x08)); // 8 thirty-second notes per quarter note
        events.append({signature.tick, 0, metaEvent(0x58, payload)});
    }
    // Tempo events come first, so a tempo precedes a signature at the same tick.
    std::stable_sort(events.begin(), events.end(),
                     [](const Evt &a, const Evt &b) { return a.tick < b.tick; });
    QByteArray data;
    if (auto error = appendEvents(data, events, {}))
        return error;
    out += trackChunk(data);
    return std::nullopt;
}

// The channel must lie in 0...15: it is added to the status bytes, and a larger one would turn a
// note on into another kind of message.
std::optional<MIDIWriteError> writeNoteTrack(const MusicTrack &track, int channel, QByteArray &out)
{
    const QByteArray name = track.name.toUtf8();
    if (name.size() > MIDIFileWriter::maxQuantity)
        return MIDIWriteError{MIDIWriteError::Kind::textTooLong, 0, track.name};
    QList<NoteEvent> notes = track.notes.toList();
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
    QList<Evt> events;
    events.reserve(notes.size() * 3);
    for (const NoteEvent &note : std::as_const(notes)) {
        // Data bytes must keep their high bit clear, so both values are held to 127. Velocity
        // starts at 1 because a note on with velocity 0 means note off.
        const auto pitch = static_cast<char>(std::clamp<int64_t>(note.pitch, 0, 127));
        const auto velocity = static_cast<char>(std::clamp<int64_t>(note.velocity, 1, 127));
        if (!note.lyric.isEmpty()) {
            const QByteArray lyric = note.lyric.toUtf8();
            if (lyric.size() > MIDIFileWriter::maxQuantity)
                return MIDIWriteError{MIDIWriteError::Kind::textTooLong, 0, track.name};
            events.append({note.tick, 0, metaEvent(0x05, lyric)});
        }
        const char on[] = {static_cast<char>(0x90 + channel), pitch, velocity};
        const char off[] = {static_cast<char>(0x80 + channel), pitch, 0x40};
        events.append({note.tick, 1, QByteArray(on, 3)});
        // A sum past the 64-bit range stays at the limit instead of wrapping to a tick before the
        // note.
        events.append({saturatingAdd(note.tick, note.duration), 2, QByteArray(off, 3)});
    }
    // Within a chord each kind of event keeps the note order: two sung notes A and B at one tick
    // give lyric A, lyric B, on A, on B.
    std::stable_sort(events.begin(), events.end(), [](const Evt &a, const Evt &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // The zero byte is the name event's delta time. The name is written first, even when empty,
    // and takes no time, so the deltas that follow still count from 0.
    QByteArray data = QByteArray(1, '\0') + metaEvent(0x03, name);
    if (auto error = appendEvents(data, events, track.name))
        return error;
    out += trackChunk(data);
    return std::nullopt;
}

} // namespace

// The double remainder also brings a negative index into the table: -1 gives entry 14, channel 15.
// Index 9 gives channel 10, and index 15 starts again at channel 0.
int MIDIFileWriter::channelForTrack(qsizetype index)
{
    static constexpr int kChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
    constexpr qsizetype count = std::size(kChannels);
    return kChannels[((index % count) + count) % count];
}

// Groups are collected lowest first and written in reverse: 480 is 3 * 128 + 96, so it becomes 83
// 60. The loop body runs at least once, giving 0 its one byte, and four groups hold all 28 bits of
// maxQuantity.
QByteArray MIDIFileWriter::variableLengthQuantity(int64_t value)
{
    uint32_t rest = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, maxQuantity));
    char groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<char>(rest & 0x7F);
        rest >>= 7;
    } while (rest != 0);
    QByteArray bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.append(static_cast<char>(groups[i] | (i > 0 ? 0x80 : 0)));
    return bytes;
}

int64_t MIDIFileWriter::microsecondsPerQuarter(double bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0)
        return 500'000;
    const double micros = 60'000'000.0 / bpm;
    if (!std::isfinite(micros))
        return 16'777'215; // a bpm so small the quotient overflows
    // 140 bpm gives 428,571. Tempos below about 3.58 bpm all end at the upper limit.
    return clampToInt(micros, 1, 16'777'215);
}

MIDIWriteResult MIDIFileWriter::write(const MusicDocument &song)
{
    // Tested before the header is written, since its 16-bit track count would otherwise wrap.
    if (song.tracks.size() > maxTracks)
        return {std::nullopt, MIDIWriteError{MIDIWriteError::Kind::tooManyTracks, 0, {}}};
    QByteArray out("MThd");
    appendUInt32(out, 6);
    appendUInt16(out, 1);
    appendUInt16(out, static_cast<uint32_t>(song.tracks.size() + 1));
    // The top bit of this field marks SMPTE timing, so ticks per quarter note can be at most
    // 32,767.
    appendUInt16(out, static_cast<uint32_t>(std::clamp<int64_t>(song.ppq, 1, 32'767)));
    // Must come before the note tracks: in a format-1 file the first track carries the tempo map.
    if (auto error = writeConductorTrack(song, out))
        return {std::nullopt, *error};
    for (qsizetype i = 0; i < song.tracks.size(); ++i) {
        if (auto error = writeNoteTrack(song.tracks.at(i), channelForTrack(i), out))
            return {std::nullopt, *error};
    }
    return {out, std::nullopt};
}

} // namespace orvel
