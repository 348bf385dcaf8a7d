/*
 * Walks one track chunk event by event and sorts what it finds into the raw track and the file's
 * records. read() drives it: readEvent advances the tick by the delta, settles the status byte and
 * hands over to the channel or meta reader, and after the loop the notes still sounding are
 * closed. Notes wait in m_openNotes for their release, so the track lists them in the order they
 * were closed and onOrder keeps their note-on order. Ticks stay in file units while reading and
 * are scaled when notes, texts and events are stored.
 */
#include "import/midi/midi_track_chunk_reader.h"

#include "base/checked_arithmetic.h"
#include "base/huge_pages.h"
#include "base/read_watch.h"
#include "base/unicode_text.h"
#include "import/import_text.h"
#include "import/midi/midi_file_reader.h"
#include "model/imported_notes.h"
#include "model/music_document.h"
#include "model/sanitized_time_signature.h"
#include "model/ticks.h"

#include <QDebug>

#include <algorithm>

namespace orvel {

namespace {

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

MIDITrackChunkReader::MIDITrackChunkReader(const QByteArray &bytes, const Setup &setup,
                                           MIDIFileRecords &records, int64_t &textSeq,
                                           MusicDocument &document)
    : m_bytes(bytes), m_setup(setup), m_records(records), m_textSeq(textSeq), m_document(document)
{
    m_track.index = setup.index;
}

int64_t MIDITrackChunkReader::scaled(int64_t fileTick) const
{
    return MIDIFileReader::scaleTick(fileTick, m_setup.tickScale);
}

MIDITrackChunkReader::Ending MIDITrackChunkReader::read(int64_t begin, int64_t end)
{
    MIDIByteCursor cursor(m_bytes, begin, end);
    Ending ending = Ending::complete;
    while (!cursor.atEnd()) {
        ReadWatch::checkpoint(cursor.position(), m_bytes.size());
        if (!readEvent(cursor, ending))
            break;
    }
    if (cursor.atEnd() && !cursor.failed() && end > m_bytes.size() && ending == Ending::complete) {
        // The chunk promised more bytes than the file holds.
        ending = Ending::endOfFile;
    }
    // Damage after an end-of-track event is not recorded. A cut is absent here because readEvent
    // has already recorded its tick.
    if (ending == Ending::malformed || ending == Ending::endOfFile) {
        if (!m_endOfTrackSeen)
            m_records.damageTicks.append(m_tick);
    }
    // This runs for damaged chunks too, so notes already begun are kept.
    closeOpenNotes();
    return ending;
}

// One delta time and the event after it. False when the chunk ends here.
bool MIDITrackChunkReader::readEvent(MIDIByteCursor &cursor, Ending &ending)
{
    auto failed = [&] {
        ending = cursor.failure() == MIDIByteCursor::Failure::endOfFile ? Ending::endOfFile
                                                                        : Ending::malformed;
        return false;
    };
    int64_t delta = 0;
    if (!cursor.readVarLen(delta))
        return failed();
    m_tick = saturatingAdd(m_tick, delta);
    if (cursor.atEnd())
        return false;

    uint8_t next = 0;
    // The byte is only looked at here: below 0x80 it is already the first data byte of a message
    // that repeats the last status, and the message reader must still find it.
    cursor.peekByte(next);
    uint8_t status = 0;
    if (next & 0x80) {
        cursor.readByte(next);
        m_status = next;
        status = next;
    } else if (m_status != 0) {
        status = m_status;
    } else if (m_runningStatus != 0) {
        // Meta and system events clear m_status, but the last channel status lives on in
        // m_runningStatus. After 90 3C 40 and a meta event, a delta followed by 3E 40 still reads
        // as a note-on for key 3E.
        status = m_runningStatus;
    } else {
        qWarning().noquote()
            << QStringLiteral(
                   "[MIDIFileParser] ⚠ running status が未確立のトラックを切り上げ (pos=%1)")
                   .arg(cursor.position());
        m_records.damageTicks.append(m_tick);
        ending = Ending::cut;
        return false;
    }

    bool ok = true;
    if (status < 0xF0) {
        m_runningStatus = status;
        ok = readChannelMessage(cursor, status);
    } else if (status == 0xFF) {
        ok = readMetaEvent(cursor);
        m_status = 0;
    } else if (status == 0xF0 || status == 0xF7) {
        int64_t length = 0;
        ok = cursor.readVarLen(length) && cursor.skipBytes(length);
        m_status = 0;
    } else {
        m_status = 0; // other system bytes carry nothing here
    }
    return ok ? true : failed();
}

bool MIDITrackChunkReader::readChannelMessage(MIDIByteCursor &cursor, uint8_t status)
{
    const int channel = status & 0x0F;
    uint8_t a = 0;
    uint8_t b = 0;
    switch (status & 0xF0) {
    case 0x90:
        if (!cursor.readByte(a) || !cursor.readByte(b))
            return false;
        // By the MIDI standard a note-on with velocity 0 is a release.
        if (b == 0)
            closeNote(channel, a, m_tick);
        else
            noteOn(channel, a, b);
        return true;
    case 0x80:
        if (!cursor.readByte(a) || !cursor.readByte(b))
            return false;
        closeNote(channel, a, m_tick);
        return true;
    case 0xA0:
        return cursor.skipBytes(2);
    case 0xC0:
    case 0xD0:
        return cursor.skipBytes(1);
    case 0xE0:
        if (!cursor.readByte(a) || !cursor.readByte(b))
            return false;
        // Two 7-bit halves, the low one first, centred on 0: bytes 0 and 64 give 0, bytes 127 and
        // 127 give 8191.
        m_track.controls[channel].bends.append({scaled(m_tick), int64_t(b) * 128 + a - 8192});
        return true;
    case 0xB0:
        if (!cursor.readByte(a) || !cursor.readByte(b))
            return false;
        readControlChange(channel, a, b);
        return true;
    default:
        return true;
    }
}

void MIDITrackChunkReader::readControlChange(int channel, int controller, int value)
{
    switch (controller) {
    case 101:
    case 100: {
        // 127, 127 is the null selection, so a channel that has sent just one half of the number
        // does not match (0, 0) below.
        auto it = m_rpnByChannel.find(channel);
        if (it == m_rpnByChannel.end())
            it = m_rpnByChannel.insert(channel, {127, 127});
        (controller == 101 ? it->first : it->second) = value;
        return;
    }
    case 6:
    case 38: {
        // Data entry counts only while the bend sensitivity (0, 0) is selected.
        const auto rpn = m_rpnByChannel.constFind(channel);
        if (rpn == m_rpnByChannel.cend() || *rpn != std::pair<int, int>{0, 0})
            return;
        // A channel without a range yet starts from the default of 2 semitones.
        std::pair<int, int> range = m_bendRangeByChannel.value(channel, {2, 0});
        (controller == 6 ? range.first : range.second) = value;
        // The coarse value counts semitones and the fine one hundredths: 2 and 50 give 2.5. The
        // half not sent keeps its earlier value, and each message appends a range of its own.
        m_bendRangeByChannel.insert(channel, range);
        m_track.controls[channel].ranges.append(
            {scaled(m_tick), range.first + range.second / 100.0});
        return;
    }
    case 1:
        m_track.controls[channel].mods.append({scaled(m_tick), value});
        return;
    default:
        return;
    }
}

bool MIDITrackChunkReader::readMetaEvent(MIDIByteCursor &cursor)
{
    uint8_t type = 0;
    int64_t length = 0;
    QByteArray payload;
    // The payload is read in full before the type is looked at, so an unknown type is stepped over
    // and the cursor stands at the next delta.
    if (!cursor.readByte(type) || !cursor.readVarLen(length) || !cursor.readBytes(length, payload))
        return false;
    switch (type) {
    case 0x01:
        readText(payload);
        break;
    case 0x03:
        readName(payload);
        break;
    case 0x05:
        // Lyrics and texts draw from one counter owned by the caller, which preserves their order
        // among each other.
        if (!payload.isEmpty())
            m_track.lyricBytes.append({scaled(m_tick), payload, m_textSeq++});
        break;
    case 0x51: {
        if (payload.size() < 3 || m_setup.tickScale)
            break; // SMPTE files keep their own clock: tempo events do not apply
        // Three bytes, the highest first, of microseconds per quarter: 07 A1 20 is 500000 and
        // gives 120 BPM. Zero is skipped because it would be the divisor.
        const uint32_t micros = (uint32_t(uint8_t(payload[0])) << 16) |
                                (uint32_t(uint8_t(payload[1])) << 8) | uint8_t(payload[2]);
        if (micros != 0)
            m_records.tempoEvents.append({scaled(m_tick), 60'000'000.0 / micros});
        break;
    }
    case 0x58: {
        if (payload.size() < 2)
            break;
        const int64_t numerator = uint8_t(payload[0]);
        const int64_t exponent = uint8_t(payload[1]);
        std::optional<int64_t> denominator;
        std::optional<QString> source;
        // The file stores a power of two, so 3 means a denominator of 8. Above 30 no denominator
        // is passed on, and a text such as 4/2^31 goes along instead.
        if (exponent <= 30)
            denominator = int64_t(1) << exponent;
        else
            source = QString::number(numerator) + QStringLiteral("/2^") + QString::number(exponent);
        m_records.timeSignatureEvents.append(
            sanitizedTimeSignature(m_document, scaled(m_tick), numerator, denominator, source));
        break;
    }
    case 0x2F:
        m_endOfTrackSeen = true;
        break;
    default:
        break;
    }
    return true;
}

// The first name that reads as text names the chunk's parts, when they go
// by it, or the song, when the chunk names it; later names are not read.
void MIDITrackChunkReader::readName(const QByteArray &payload)
{
    if (m_nameRead)
        return;
    const auto name = decodeJapaneseText(payload);
    if (!name)
        return;
    const QString trimmed = UnicodeText::trimmedOfWhitespace(*name);
    if (trimmed.isEmpty())
        return;
    // Set only here, so a name that does not decode or is blank leaves the turn to a later one. A
    // generic name does use up the turn, although it does not become ownName.
    m_nameRead = true;
    if (m_setup.namesParts && !isGenericTrackName(trimmed))
        m_track.ownName = trimmed;
    if (m_setup.readsTitle)
        m_records.title = trimmed;
}

// Text events: "@" lines are karaoke headers ("@K" marks a karaoke file,
// "@T" a title, ...) and are never kept; everything else is, blanks included.
void MIDITrackChunkReader::readText(const QByteArray &payload)
{
    const auto first = std::find_if_not(payload.cbegin(), payload.cend(), isBlankByte);
    if (first != payload.cend() && *first == '@') {
        const auto after = first + 1;
        if (after != payload.cend() && (*after == 'K' || *after == 'k'))
            m_track.karaokeTag = true;
        return;
    }
    if (!payload.isEmpty())
        m_track.textBytes.append({scaled(m_tick), payload, m_textSeq++});
}

void MIDITrackChunkReader::noteOn(int channel, int key, int velocity)
{
    m_openNotes[channel * 256 + key].append({m_tick, velocity, m_noteOnCounter++});
    m_onsetsByChannel[channel].append(m_tick);
}

// The oldest open note of the key ends first, so a key struck twice before
// its first release reads as two notes.
void MIDITrackChunkReader::closeNote(int channel, int key, int64_t endTick)
{
    const auto it = m_openNotes.find(channel * 256 + key);
    if (it == m_openNotes.end())
        return;
    const OpenNote open = it->takeFirst();
    if (it->isEmpty())
        m_openNotes.erase(it);
    // Both ends are scaled before the subtraction. The length is at least 1, so a note released on
    // its own tick still lasts one tick.
    const int64_t start = clampTick(scaled(open.tick));
    const int64_t end = scaled(endTick);
    NoteEvent note(start, clampTick(saturatingSub(end, start), 1, tickCeiling), key, open.velocity);
    m_track.onOrder.append(open.seq);
    HugePages::append(m_track.notes, std::move(note));
    m_track.channels.append(channel);
}

void MIDITrackChunkReader::closeOpenNotes()
{
    // One quarter in file ticks: with 480 per quarter and a scale of 0.5 it is 480 / 0.5 = 960.
    const int64_t beat = m_setup.tickScale
                             ? std::max<int64_t>(1, std::llround(m_setup.ppq / *m_setup.tickScale))
                             : m_setup.ppq;
    const int64_t eighth = beat >= 8 ? beat / 8 : 1;
    while (!m_openNotes.isEmpty()) {
        const int code = m_openNotes.firstKey();
        const int channel = code / 256;
        const int64_t start = m_openNotes.first().first().tick;
        const QList<int64_t> &onsets = m_onsetsByChannel[channel];
        // upper_bound passes over onsets at the note's own tick, so the notes of a chord do not
        // end each other. With a beat of 480, a note at 0 ends at the channel's next onset, say
        // 240. Without one it gets a full beat if the chunk ends before tick 60, and otherwise
        // lasts to the chunk's end.
        const auto later = std::upper_bound(onsets.cbegin(), onsets.cend(), start);
        int64_t end = 0;
        if (later != onsets.cend())
            end = *later;
        else if (saturatingSub(m_tick, start) < eighth)
            end = std::min(saturatingAdd(start, beat), tickCeiling);
        else
            end = m_tick;
        // closeNote takes the oldest note of this key, the one just measured, and removes it. The
        // loop therefore ends, and notes.last() below is that note.
        closeNote(channel, code % 256, end);
        m_records.missingNoteOffs.append({m_track.notes.last().id, channel});
    }
    m_records.maxEndTick = std::max(m_records.maxEndTick, m_tick);
}

} // namespace orvel
