/*
 * Reads the bytes of a MIDI file into records that the later passes build the song from. The data
 * is taken out of a RIFF wrapper if there is one, the header is checked and its division turned
 * into a tick rule, and ChunkWalk then goes through the chunks, giving each track chunk to a
 * MIDITrackChunkReader. The walk's position and the records carry the state from chunk to chunk.
 * Damage after the first track has been read is noted as a tick and the music so far is kept;
 * before that it is an error.
 */
#include "import/midi/midi_file_reader.h"

#include "base/checked_arithmetic.h"
#include "import/import_limit.h"
#include "import/midi/midi_byte_cursor.h"
#include "import/midi/midi_track_chunk_reader.h"
#include "model/music_document.h"
#include "model/ticks.h"

#include <cmath>
#include <cstring>

namespace orvel {

namespace {

using Kind = MIDIParseError::Kind;

// False when fewer than four bytes are left, so it can be asked at any position.
bool hasTag(const QByteArray &bytes, int64_t at, const char *tag)
{
    return at >= 0 && at + 4 <= bytes.size() && std::memcmp(bytes.constData() + at, tag, 4) == 0;
}

// RIFF sizes put the lowest byte first, unlike the numbers in a MIDI file. The bytes 10 02 00 00
// (hex) give 0x210, or 528. The caller makes sure that four bytes are there.
uint32_t littleEndian32(const QByteArray &bytes, int64_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// The defaults are also the result for a broken division: 480 ticks per quarter note and no scale.
struct Division {
    int64_t ppq = 480;
    std::optional<double> tickScale;
    bool broken = false;
    bool smpte = false;
};

// The top bit of the 16-bit word chooses the meaning. 0x01E0 is positive and means 480 ticks per
// quarter note. 0xE728 is SMPTE time: the high byte is -25, so 25 frames per second, with 0x28 =
// 40 ticks each. That makes 1000 ticks per second and a scale of 960 / 1000 = 0.96.
Division readDivision(uint32_t raw)
{
    Division division;
    const auto value = static_cast<int16_t>(raw);
    if (value >= 0) {
        division.ppq = value == 0 ? 480 : value;
        division.broken = value == 0;
        return division;
    }
    const auto highByte = static_cast<uint8_t>(raw >> 8);
    const int ticksPerFrame = raw & 0xFF;
    // Also keeps the scale below from dividing by zero.
    if (ticksPerFrame == 0) {
        division.broken = true; // read exactly like a division of 0
        return division;
    }
    // 0xE3 is -29, which stands for the 29.97 frames per second of drop-frame time, not for 29.
    const double framesPerSecond =
        highByte == 0xE3 ? 30000.0 / 1001.0 : -static_cast<double>(static_cast<int8_t>(highByte));
    // One song tick becomes 1/960 s: 480 ticks per quarter note at 120 BPM.
    division.tickScale = 960.0 / (framesPerSecond * ticksPerFrame);
    division.smpte = true;
    return division;
}

// The walk over the chunks after the header.
class ChunkWalk {
  public:
    ChunkWalk(const QByteArray &bytes, MIDIFileRecords &records, MusicDocument &document,
              int64_t maxNotes)
        : m_bytes(bytes), m_records(records), m_document(document), m_maxNotes(maxNotes)
    {
    }

    std::optional<MIDIParseError> run(int64_t position);

  private:
    enum class Step { next, stop };
    Step readTrackChunk(int64_t &position, int64_t length, std::optional<MIDIParseError> &error);
    Step resynchronise(int64_t &position, std::optional<MIDIParseError> &error);
    bool anyTrackRead() const { return !m_records.tracks.isEmpty(); }
    std::optional<MIDIParseError> endedEarly();

    const QByteArray &m_bytes;
    MIDIFileRecords &m_records;
    MusicDocument &m_document;
    int64_t m_maxNotes;
    int64_t m_textSeq = 0;
    // Notes of all chunks together, as the limit holds for the whole file.
    int64_t m_notes = 0;
};

// With at least one track read, an early end is damage at the last tick reached and no error.
std::optional<MIDIParseError> ChunkWalk::endedEarly()
{
    if (!anyTrackRead())
        return MIDIParseError{Kind::unexpectedEOF};
    m_records.damageTicks.append(m_records.maxEndTick);
    return std::nullopt;
}

std::optional<MIDIParseError> ChunkWalk::run(int64_t position)
{
    const int64_t size = m_bytes.size();
    std::optional<MIDIParseError> error;
    while (true) {
        const bool declaredLeft = m_records.tracks.size() < m_records.declaredTracks;
        // A chunk needs eight bytes for its tag and length. A shorter rest counts as damage just
        // when declared tracks are still to come.
        if (size - position < 8) {
            if (declaredLeft)
                error = endedEarly();
            break;
        }
        // Track chunks beyond the declared count are read; anything else ends quietly.
        if (!declaredLeft && !hasTag(m_bytes, position, "MTrk"))
            break;
        const bool isTrack = hasTag(m_bytes, position, "MTrk");
        // The size check above guarantees the four bytes of the length, so the result of the read
        // is not looked at.
        MIDIByteCursor header(m_bytes, position + 4, size);
        uint32_t length = 0;
        header.readUInt32(length);
        position += 8;
        if (isTrack) {
            if (readTrackChunk(position, length, error) == Step::stop)
                break;
        } else if (length <= size - position) {
            // Such a chunk does not count towards the declared tracks, which are measured by the
            // tracks read.
            position += length; // an unknown chunk that fits
        } else if (resynchronise(position, error) == Step::stop) {
            break;
        }
    }
    if (!error && !anyTrackRead() && !m_records.damageTicks.isEmpty())
        error = MIDIParseError{Kind::unexpectedEOF};
    return error;
}

// An unknown chunk that claims more bytes than the file holds: the next
// track chunk is searched for from its body on.
ChunkWalk::Step ChunkWalk::resynchronise(int64_t &position, std::optional<MIDIParseError> &error)
{
    // A match too close to the end to hold a tag and a length is no use. Otherwise the position is
    // set on the tag itself, so the loop reads that chunk's header in the usual way.
    const qsizetype found = m_bytes.indexOf(QByteArrayView("MTrk", 4), position);
    if (found >= 0 && m_bytes.size() - found >= 8) {
        m_records.damageTicks.append(m_records.maxEndTick);
        position = found;
        return Step::next;
    }
    error = endedEarly();
    return Step::stop;
}

ChunkWalk::Step ChunkWalk::readTrackChunk(int64_t &position, int64_t length,
                                          std::optional<MIDIParseError> &error)
{
    // Taken before the track is appended, so the first track chunk has index 0 even when unknown
    // chunks came before it.
    const int64_t index = m_records.tracks.size();
    MIDITrackChunkReader::Setup setup;
    setup.index = index;
    // A format-1 file that declares a single track does not take its title from that chunk.
    setup.readsTitle = index == 0 && (m_records.format == 0 || m_records.declaredTracks > 1);
    // The first chunk's name is the song's title, and a format-0 file has
    // no other chunk.
    setup.namesParts = index >= 1 && m_records.format == 1;
    setup.ppq = m_records.ppq;
    setup.tickScale = m_records.tickScale;
    MIDITrackChunkReader reader(m_bytes, setup, m_records, m_textSeq, m_document);
    const int64_t end = position + length;
    const MIDITrackChunkReader::Ending ending = reader.read(position, end);
    // The next chunk is found by the declared length, wherever the reader stopped inside this one.
    // A length beyond the file leads to the file's end.
    position = std::min<int64_t>(end, m_bytes.size());

    // Appended before the ending is looked at, so a chunk cut off by the end of the file keeps the
    // notes read from it.
    m_records.tracks.append(reader.takeTrack());
    m_notes += m_records.tracks.last().notes.size();
    if (m_notes > m_maxNotes) {
        error = MIDIParseError{Kind::tooManyNotes};
        return Step::stop;
    }
    return ending == MIDITrackChunkReader::Ending::endOfFile ? Step::stop : Step::next;
}

} // namespace

// With a scale of 0.96, file tick 1000 becomes song tick 960. The result is held in the tick range
// with or without a scale.
int64_t MIDIFileReader::scaleTick(int64_t tick, std::optional<double> tickScale)
{
    if (!tickScale)
        return clampTick(tick);
    const double scaled = std::round(*tickScale * static_cast<double>(tick));
    return clampToTickRange(scaled);
}

// Data without the wrapper comes back unchanged. No value means a wrapper in which no "data" chunk
// could be reached.
std::optional<QByteArray> MIDIFileReader::unwrapRiff(const QByteArray &data)
{
    if (data.size() < 12 || !hasTag(data, 0, "RIFF") || !hasTag(data, 8, "RMID"))
        return data;
    int64_t position = 12;
    while (true) {
        if (data.size() - position < 8)
            return std::nullopt;
        const bool isData = hasTag(data, position, "data");
        const int64_t size = littleEndian32(data, position + 4);
        position += 8;
        // A size larger than what is left is cut to the remaining bytes, so a shortened file can
        // still be read as far as it goes.
        if (isData)
            return data.mid(position, std::min<int64_t>(size, data.size() - position));
        if (size > data.size() - position)
            return std::nullopt;
        // RIFF pads chunks to an even length: a size of 5 moves on by 6.
        position += size + (size % 2);
    }
}

MIDIFileReader::Result MIDIFileReader::read(const QByteArray &data, MusicDocument &document,
                                            int64_t maxNotes)
{
    const std::optional<QByteArray> unwrapped = unwrapRiff(data);
    if (!unwrapped)
        return {std::nullopt, MIDIParseError{Kind::invalidHeader}};
    // The cursor and the walk read from these bytes, so the unwrapped data has to live until the
    // end of this function.
    const QByteArray &bytes = *unwrapped;

    MIDIByteCursor cursor(bytes, 0, bytes.size());
    QByteArray tag;
    if (!cursor.readBytes(4, tag))
        return {std::nullopt, MIDIParseError{Kind::unexpectedEOF}};
    if (tag != "MThd")
        return {std::nullopt, MIDIParseError{Kind::invalidHeader}};
    uint32_t headerLength = 0;
    uint32_t format = 0;
    uint32_t declared = 0;
    uint32_t rawDivision = 0;
    if (!cursor.readUInt32(headerLength))
        return {std::nullopt, MIDIParseError{Kind::unexpectedEOF}};
    // Format, track count and division take six bytes. A longer header is accepted and its rest
    // skipped: a length of 10 skips 4.
    if (headerLength < 6)
        return {std::nullopt, MIDIParseError{Kind::invalidHeader}};
    if (!cursor.readUInt16(format) || !cursor.readUInt16(declared) ||
        !cursor.readUInt16(rawDivision))
        return {std::nullopt, MIDIParseError{Kind::unexpectedEOF}};
    if (format > 1)
        return {std::nullopt, MIDIParseError{Kind::unsupportedFormat}};
    if (!cursor.skipBytes(int64_t(headerLength) - 6))
        return {std::nullopt, MIDIParseError{Kind::unexpectedEOF}};

    MIDIFileRecords records;
    records.format = static_cast<int>(format);
    records.declaredTracks = declared;
    const Division division = readDivision(rawDivision);
    records.ppq = std::max<int64_t>(1, division.ppq);
    records.tickScale = division.tickScale;
    records.brokenDivision = division.broken;
    records.smpteDivision = division.smpte;
    // Set before the walk, which hands the document to each chunk reader.
    document.ppq = records.ppq;

    ChunkWalk walk(bytes, records, document, maxNotes);
    // On an error the records are dropped, but the document may already have been changed, so the
    // caller should discard it.
    if (auto error = walk.run(cursor.position()))
        return {std::nullopt, *error};
    return {std::move(records), std::nullopt};
}

} // namespace orvel
