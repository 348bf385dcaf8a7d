/*
 * Reads a song in one pass over its bytes, without building a JSON tree first. A JsonCursor moves
 * through the text and SongReader's methods take each value where it stands, so keys are handled
 * in file order and a key's callback has to consume its value before the next key can be read. A
 * failure carries no description: false travels up to document(), and the caller gets nothing,
 * except for too many tracks, which is answered here. Repairs are made on the way and noted in
 * m_heldToRange. The bytes must stay in place during the read, as the lyric tables hold views of
 * them.
 */
#include "model/song_file_stream_reader.h"

#include "base/read_watch.h"
#include "base/recent_bytes.h"
#include "base/record_id.h"
#include "model/json_cursor.h"
#include "model/note_color_catalog.h"
#include "model/ticks.h"

#include <QHash>

namespace orvel {

namespace {

// The song file's rules over the values JsonCursor reads: null counts as
// absent, a required key must be there, each known key is read once (a
// repeated one is left to the general reader, as is every failure).
class SongReader {
  public:
    explicit SongReader(QByteArrayView bytes) : m_json(bytes), m_size(bytes.size()) {}

    std::optional<MusicDocument> document();
    // Whether document() stopped at a track past the limit.
    bool overTrackLimit() const { return m_overTrackLimit; }
    // Whether a tempo, a metre or a pitch was held to its range.
    bool heldValuesToRange() const { return m_heldToRange; }

  private:
    // A null is consumed and leaves `out` with its default; otherwise the value must have the
    // right type. The other optional readers work alike.
    bool optionalInt(int64_t &out) { return m_json.takeNull() || m_json.integer(out); }
    // Refuses a null where the key is present. A key that is missing altogether never gets here,
    // so the callers find it by its unset bit in `seen` or `found`.
    bool requiredInt(int64_t &out) { return !m_json.takeNull() && m_json.integer(out); }
    bool optionalDouble(double &out) { return m_json.takeNull() || m_json.number(out); }
    bool requiredDouble(double &out) { return !m_json.takeNull() && m_json.number(out); }
    bool optionalBool(bool &out) { return m_json.takeNull() || m_json.boolean(out); }
    bool optionalString(QString &out) { return m_json.takeNull() || m_json.string(out); }
    bool optionalString(std::optional<QString> &out) { return m_json.optionalString(out); }
    bool uuid(QUuid &out);
    bool lyric(QString &out);
    bool note(NoteEvent &note);
    bool track(MusicTrack &track);
    // An array of objects that replaces the list when present (not null).
    // With `most`, an element past it stops the read where it stands, once it
    // is known to be a whole value (`pastMost` says so): nothing after it is
    // read.
    template <typename List, typename ReadOne>
    bool replacingArray(List &list, ReadOne readOne, qsizetype most = -1, bool *pastMost = nullptr);

    // Marks a key as read and refuses it the second time. For bit 2 the mask is 4: `seen` goes
    // from 1 to 5 and the call gives true, and the next call finds the bit set. A null marks its
    // key as well.
    static bool once(uint32_t &seen, int bit)
    {
        const uint32_t mask = uint32_t{1} << bit;
        if (seen & mask)
            return false;
        seen |= mask;
        return true;
    }

    JsonCursor m_json;
    // Kept because the cursor tells only how much is left; the position is the difference.
    qsizetype m_size = 0;
    bool m_overTrackLimit = false;
    bool m_heldToRange = false;
    // Songs repeat a few syllables thousands of times; equal lyrics share
    // one string, as the general reader keeps them, found by their bytes.
    QHash<QByteArrayView, QString> m_lyricsByBytes;
    // Keyed by the decoded text. One lyric can be spelled with or without escapes, which makes two
    // entries in m_lyricsByBytes, and this table leads both to the same string.
    QHash<QString, QString> m_lyrics;
    // Most notes find their lyric here, without hashing its bytes.
    RecentBytes<QString> m_recentLyrics;
    // Notes start from a copy: a new note would draw a random id each, and
    // a file's notes nearly always bring their own.
    const NoteEvent m_newNote;
};

// Canonical 8-4-4-4-12 hexadecimal, either case, read as QUuid reads it.
bool SongReader::uuid(QUuid &out)
{
    // A null keeps the id `out` came with; for a note, note() then replaces it.
    if (m_json.takeNull())
        return true;
    QByteArrayView raw;
    bool escaped = false;
    // An id written with escapes is not decoded here but given up, which leaves it to the general
    // reader. The size check keeps the indexes below in range.
    if (!m_json.atString() || !m_json.rawString(raw, escaped) || escaped || raw.size() != 36)
        return false;
    uint8_t bytes[16];
    int count = 0;
    // Each round takes one hyphen or two digits, the second by the extra ++i. The groups have even
    // lengths, so a pair never straddles a hyphen, and the 32 digits fill the 16 bytes exactly.
    for (qsizetype i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (raw[i] != '-')
                return false;
            continue;
        }
        const int high = JsonCursor::hexValue(raw[i]);
        const int low = JsonCursor::hexValue(raw[++i]);
        if (high < 0 || low < 0)
            return false;
        // The digits 7 and f give 7 * 16 + 15 = 127.
        bytes[count++] = static_cast<uint8_t>(high * 16 + low);
    }
    // RFC 4122 order is the order of the digits in the text, so the bytes need no swapping.
    out = QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes), 16));
    return true;
}

// Tries the cheapest way first: the recent lyrics, then those known by their bytes, and only then
// decoding. A null leaves the default lyric.
bool SongReader::lyric(QString &out)
{
    if (m_json.takeNull())
        return true;
    QByteArrayView raw;
    bool escaped = false;
    if (!m_json.atString())
        return false;
    // rawString() moves m_json past the string. This copy still stands at its start, so the text
    // can be decoded later if neither table knows the bytes.
    JsonCursor again = m_json;
    if (!m_json.rawString(raw, escaped))
        return false;
    if (const QString *recent = m_recentLyrics.find(raw)) {
        out = *recent;
        return true;
    }
    const auto known = m_lyricsByBytes.constFind(raw);
    if (known != m_lyricsByBytes.cend()) {
        // Remembered again, so that the next notes with this lyric are served by the quicker
        // lookup above.
        m_recentLyrics.remember(raw, *known);
        out = *known;
        return true;
    }
    QString text;
    if (!again.string(text))
        return false;
    // Bytes not met before can still decode to a known text; the string already shared then
    // replaces the new one.
    const auto shared = m_lyrics.constFind(text);
    if (shared != m_lyrics.cend())
        text = *shared;
    else
        m_lyrics.insert(text, text);
    // The key is a view of the undecoded bytes, not a copy, so it is good only while the source
    // bytes are.
    m_lyricsByBytes.insert(raw, text);
    m_recentLyrics.remember(raw, text);
    out = std::move(text);
    return true;
}

// `note` starts as a copy of m_newNote.
bool SongReader::note(NoteEvent &note)
{
    bool hasID = false;
    int64_t tick = 0, duration = 0, pitch = 0;
    // Tick, duration and pitch take bits 0 to 2, so that the single mask 0x7 below tests all the
    // required keys.
    uint32_t seen = 0;
    const bool read = m_json.object([&](QByteArrayView key) {
        if (JsonCursor::isKey(key, "tick"))
            return once(seen, 0) && requiredInt(tick);
        if (JsonCursor::isKey(key, "duration"))
            return once(seen, 1) && requiredInt(duration);
        if (JsonCursor::isKey(key, "pitch"))
            return once(seen, 2) && requiredInt(pitch);
        if (JsonCursor::isKey(key, "id")) {
            // Asked before uuid() moves the cursor. A null id thus counts as none and gets a new
            // one below, while any other value that is not a string makes uuid() fail.
            hasID = m_json.atString();
            return once(seen, 3) && uuid(note.id);
        }
        if (JsonCursor::isKey(key, "velocity"))
            return once(seen, 4) && optionalInt(note.velocity);
        if (JsonCursor::isKey(key, "lyric"))
            return once(seen, 5) && lyric(note.lyric);
        if (JsonCursor::isKey(key, "slurToNext"))
            return once(seen, 6) && optionalBool(note.slurToNext);
        if (JsonCursor::isKey(key, "hasBreathAfter"))
            return once(seen, 7) && optionalBool(note.hasBreathAfter);
        if (JsonCursor::isKey(key, "sourcePhonemes"))
            return once(seen, 8) && optionalString(note.sourcePhonemes);
        return m_json.skipValue();
    });
    // Tick, duration and pitch are required.
    if (!read || (seen & 0x7) != 0x7)
        return false;
    // Copies of m_newNote all carry the same id, so without this, notes that bring none would
    // share it.
    if (!hasID)
        note.id = RecordID::make();
    // The same limits as in the general reader, so that a song comes out alike whichever of the
    // two reads it.
    note.tick = std::clamp<int64_t>(tick, 0, tickCeiling);
    note.duration = std::clamp<int64_t>(duration, 1, tickCeiling);
    note.pitch = std::clamp<int64_t>(pitch, 0, 127);
    // Compared with the pitch as read. Only the pitch counts: a tick of -5 moved to 0 does not set
    // the flag.
    m_heldToRange = m_heldToRange || note.pitch != pitch;
    return true;
}

// Works on a track that already has its defaults; keys the file leaves out or sets to null keep
// them.
bool SongReader::track(MusicTrack &track)
{
    uint32_t seen = 0;
    const bool read = m_json.object([&](QByteArrayView key) {
        if (JsonCursor::isKey(key, "notes")) {
            if (!once(seen, 0))
                return false;
            if (m_json.takeNull())
                return true;
            // Collected aside, so that the track's list is replaced only once the whole array has
            // been read.
            NoteList notes;
            if (!m_json.array([&] {
                    // Passes the bytes already read and the total. It stands in the innermost loop
                    // because one track can hold most of a file.
                    ReadWatch::checkpoint(m_size - m_json.left(), m_size);
                    NoteEvent one = m_newNote;
                    if (!note(one))
                        return false;
                    notes.append(std::move(one));
                    return true;
                }))
                return false;
            track.notes = std::move(notes);
            return true;
        }
        if (JsonCursor::isKey(key, "id"))
            return once(seen, 1) && uuid(track.id);
        if (JsonCursor::isKey(key, "name"))
            return once(seen, 2) && optionalString(track.name);
        if (JsonCursor::isKey(key, "isMuted"))
            return once(seen, 3) && optionalBool(track.isMuted);
        if (JsonCursor::isKey(key, "isSolo"))
            return once(seen, 4) && optionalBool(track.isSolo);
        if (JsonCursor::isKey(key, "volume"))
            return once(seen, 5) && optionalDouble(track.volume);
        if (JsonCursor::isKey(key, "pan"))
            return once(seen, 6) && optionalDouble(track.pan);
        if (JsonCursor::isKey(key, "characterName"))
            return once(seen, 7) && optionalString(track.characterName);
        if (JsonCursor::isKey(key, "colorHex"))
            return once(seen, 8) && optionalString(track.colorHex);
        return m_json.skipValue();
    });
    if (!read)
        return false;
    // Done after the object is closed, because colorHex may stand anywhere in it or be missing.
    track.colorHex = NoteColorCatalog::canonicalHex(track.colorHex);
    return true;
}

template <typename List, typename ReadOne>
bool SongReader::replacingArray(List &list, ReadOne readOne, qsizetype most, bool *pastMost)
{
    // A null keeps the default list, whereas an empty array goes on and replaces it with an empty
    // one.
    if (m_json.takeNull())
        return true;
    List read;
    if (!m_json.array([&] {
            // The default `most` of -1 equals no size, so there is no limit then and the null
            // `pastMost` is not touched; a caller that sets `most` must pass both. With a limit of
            // 3, three elements are read and a fourth ends up here. If that one is malformed,
            // skipValue() gives false and the failure is not put down to the limit.
            if (read.size() == most) {
                *pastMost = m_json.skipValue();
                return false;
            }
            typename List::value_type one;
            if (!readOne(one))
                return false;
            read.append(std::move(one));
            return true;
        }))
        return false;
    list = std::move(read);
    return true;
}

std::optional<MusicDocument> SongReader::document()
{
    MusicDocument document;
    // Every key of a tempo, signature or key event is required.
    auto event = [&](std::initializer_list<std::pair<const char *, int64_t *>> integers,
                     double *bpm) {
        // Each integer takes the bit of its place in the list; bpm takes bit 30, well clear of
        // them.
        uint32_t found = 0;
        const bool read = m_json.object([&](QByteArrayView key) {
            int bit = 0;
            for (const auto &[name, value] : integers) {
                if (key == QByteArrayView(name))
                    return once(found, bit) && requiredInt(*value);
                ++bit;
            }
            if (bpm && JsonCursor::isKey(key, "bpm"))
                return once(found, 30) && requiredDouble(*bpm);
            return m_json.skipValue();
        });
        // Three integers without a bpm need (1 << 3) - 1 = 7; a tempo needs bit 0 for its tick and
        // bit 30. A missing key leaves its bit clear and the event fails.
        const uint32_t all = ((uint32_t{1} << integers.size()) - 1) | (bpm ? uint32_t{1} << 30 : 0);
        return read && (found & all) == all;
    };
    uint32_t seen = 0;
    const bool read = m_json.object([&](QByteArrayView key) {
        if (JsonCursor::isKey(key, "schemaVersion"))
            return once(seen, 0) && optionalInt(document.schemaVersion);
        if (JsonCursor::isKey(key, "title"))
            return once(seen, 1) && optionalString(document.title);
        if (JsonCursor::isKey(key, "ppq"))
            return once(seen, 2) && optionalInt(document.ppq);
        if (JsonCursor::isKey(key, "tracks"))
            return once(seen, 3) &&
                   replacingArray(document.tracks, [&](MusicTrack &t) { return track(t); },
                                  MusicDocument::kMaxTracks, &m_overTrackLimit);
        if (JsonCursor::isKey(key, "tempoMap"))
            return once(seen, 4) && replacingArray(document.tempoMap, [&](TempoEvent &e) {
                       // The pointers lead into the element replacingArray() is still filling,
                       // which is moved into the list only after this call returns.
                       return event({{"tick", &e.tick}}, &e.bpm);
                   });
        if (JsonCursor::isKey(key, "timeSignatures"))
            return once(seen, 5) &&
                   replacingArray(document.timeSignatures, [&](TimeSignatureEvent &e) {
                       return event({{"tick", &e.tick},
                                     {"numerator", &e.numerator},
                                     {"denominator", &e.denominator}},
                                    nullptr);
                   });
        if (JsonCursor::isKey(key, "keySignatures"))
            return once(seen, 6) &&
                   replacingArray(document.keySignatures, [&](KeySignatureEvent &e) {
                       return event({{"tick", &e.tick}, {"fifths", &e.fifths}}, nullptr);
                   });
        return m_json.skipValue();
    });
    // Anything left after the closing brace fails the read too. A stop at the track limit also
    // leaves here, and overTrackLimit() tells it apart.
    if (!read || !m_json.atEnd())
        return std::nullopt;
    // Mended after the whole read, so that default lists go through the same repair as lists from
    // the file.
    for (TempoEvent &tempo : document.tempoMap) {
        const double bpm = TempoTimeline::sanitizedBpm(tempo.bpm);
        // The comparison has to come before the assignment, which overwrites the stored bpm.
        m_heldToRange = m_heldToRange || bpm != tempo.bpm;
        tempo.bpm = bpm;
    }
    for (TimeSignatureEvent &signature : document.timeSignatures) {
        const TimeSignatureEvent sanitized = signature.sanitized();
        // Only numerator and denominator are compared; a change sanitized() made to another field
        // would not be noted.
        m_heldToRange = m_heldToRange || sanitized.numerator != signature.numerator ||
                        sanitized.denominator != signature.denominator;
        signature = sanitized;
    }
    document.madeAsNewProject = false;
    return document;
}

} // namespace

std::optional<SongFileReadResult> SongFileStreamReader::read(QByteArrayView bytes)
{
    SongReader reader(bytes);
    std::optional<MusicDocument> document = reader.document();
    // Asked before `document`, which is empty in this case as well; the other way round, the song
    // would be passed on instead of refused with its reason.
    if (reader.overTrackLimit())
        return SongFileReadResult{std::nullopt, SongFileError::tooManyTracks()};
    if (!document)
        return std::nullopt;
    SongFileReadResult result{std::move(document), std::nullopt};
    // Takes in the repairs document() makes at its very end, so it can be asked only after that
    // call.
    result.valuesAsStored = !reader.heldValuesToRange();
    return result;
}

} // namespace orvel
