/*
 * Builds a MusicDocument from a JSON object that is already parsed, looking its keys up by name.
 * The read methods set `error` and return false on a failure, so the && chains they stand in stop
 * there; readSongObject() then goes by `error` alone. Array elements are read by member functions
 * handed to readArray(), which also keeps m_path in step, so that a failure deep in a note can
 * name its place. As keys are looked up, the order of the calls, not that of the file, decides
 * which of several failures is reported.
 */
#include "model/song_file_reader.h"

#include "base/read_watch.h"
#include "model/note_color_catalog.h"
#include "model/ticks.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvel {

namespace {

using Kind = SongFileError::Kind;

// Each name brings its article, since wrongType() sets it straight after "found": "expected an
// array, found a Boolean".
QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Canonical 8-4-4-4-12 hexadecimal, either case; no braces.
bool isCanonicalUuidText(const QString &text)
{
    // Checked first, so that at(i) stays in range for each i up to 35.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, then at 8 + 5 = 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                     (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

// Reads one document, keeping the path of the value being read so that an
// error can name it.
class Reader {
  public:
    // Set by the failure that ended the read and empty after a full one; this, not a return value,
    // tells whether the document can be used.
    std::optional<SongFileError> error;

    MusicDocument readDocument(const QJsonObject &object)
    {
        MusicDocument document;
        // The result of the chain is dropped, because `error` already holds the outcome. The &&
        // matters all the same: without it a later read would go on after a failure and could
        // overwrite the first error.
        readInt(object, "schemaVersion", document.schemaVersion) &&
            readString(object, "title", document.title) && readInt(object, "ppq", document.ppq) &&
            readTracks(object, document.tracks) && readTempoMap(object, document.tempoMap) &&
            readTimeSignatures(object, document.timeSignatures) &&
            readKeySignatures(object, document.keySignatures);
        document.madeAsNewProject = false;
        return document;
    }

  private:
    // One step of the path: a key, or an index into the array that the step before it names. `key`
    // is a bare pointer, so its text must outlive the step; the callers pass string literals.
    struct Segment {
        const char *key;
        qsizetype index; // -1 for an object key
    };
    // Holds the arrays and indexes around the current value. The last key is not in it: fail()
    // gets that one as an argument.
    std::vector<Segment> m_path;
    // Each distinct lyric, mapped to the string its notes share, for the length of one document.
    QHash<QString, QString> m_lyrics;

    // Keeps a step on the path for as long as it lives, so that an early return on a failure takes
    // it off just as a normal one does.
    struct Scope {
        Reader &reader;
        Scope(Reader &r, const char *key, qsizetype index = -1) : reader(r)
        {
            reader.m_path.push_back({key, index});
        }
        ~Scope() { reader.m_path.pop_back(); }
    };

    // With tracks, [0], notes, [3] on m_path and "tick" as `key`, the text is
    // tracks[0].notes[3].tick: an index joins without a dot, a key gets one unless it comes first.
    // A null `key` names the enclosing value itself.
    QString pathText(const char *key) const
    {
        QString text;
        for (const Segment &segment : m_path) {
            if (segment.index >= 0) {
                text += QLatin1Char('[') + QString::number(segment.index) + QLatin1Char(']');
            } else {
                if (!text.isEmpty())
                    text += QLatin1Char('.');
                text += QLatin1StringView(segment.key);
            }
        }
        if (key) {
            if (!text.isEmpty())
                text += QLatin1Char('.');
            text += QLatin1StringView(key);
        }
        return text;
    }

    // Returns false in every case, so that a caller can report and leave in one statement. The
    // path becomes text here, while the callers' Scopes still stand; after they unwind it would be
    // lost.
    bool fail(Kind kind, const char *key, const QString &detail)
    {
        error = SongFileError{kind, pathText(key), detail};
        return false;
    }

    bool wrongType(const char *key, const char *expected, const QJsonValue &found)
    {
        return fail(Kind::WrongType, key,
                    QStringLiteral("expected %1, found %2")
                        .arg(QLatin1StringView(expected), jsonTypeName(found)));
    }

    // Missing and null both count as absent.
    static bool absent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

    bool missing(const char *key)
    {
        return fail(Kind::MissingKey, key, QStringLiteral("required key is missing"));
    }

    // An absent key that is not required leaves `out` alone, so the default the field was made
    // with stands.
    bool readInt(const QJsonObject &object, const char *key, int64_t &out, bool required = false)
    {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (absent(value))
            return required ? missing(key) : true;
        if (!value.isDouble())
            return wrongType(key, "an integer", value);
        // toInteger gives its default for a value that is not a whole number
        // inside the 64-bit range; two defaults tell that apart from a value.
        const qint64 first = value.toInteger(0);
        // For 480 both calls give 480. For 1.5 they give 0 and 1, and the difference shows that
        // neither is the stored value.
        if (first != value.toInteger(1)) {
            const double number = value.toDouble();
            // A whole number that still failed, such as 1e30, is too large; 1.5 truncates to 1,
            // differs from itself and is reported as the wrong type.
            if (std::trunc(number) == number)
                return fail(Kind::IntegerOutOfRange, key,
                            QStringLiteral("%1 does not fit in a 64-bit integer").arg(number));
            return fail(Kind::WrongType, key,
                        QStringLiteral("expected an integer, found %1").arg(number));
        }
        out = first;
        return true;
    }

    // Takes whole numbers and fractions alike and checks no range: a bpm is mended later in
    // readTempoMap(), while volume and pan stay as read.
    bool readDouble(const QJsonObject &object, const char *key, double &out, bool required = false)
    {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (absent(value))
            return required ? missing(key) : true;
        if (!value.isDouble())
            return wrongType(key, "a number", value);
        out = value.toDouble();
        return true;
    }

    bool readBool(const QJsonObject &object, const char *key, bool &out)
    {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (absent(value))
            return true;
        if (!value.isBool())
            return wrongType(key, "a Boolean", value);
        out = value.toBool();
        return true;
    }

    // Into a QString or an optional one; an absent value leaves `out` as it is.
    template <typename Text> bool readString(const QJsonObject &object, const char *key, Text &out)
    {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (absent(value))
            return true;
        if (!value.isString())
            return wrongType(key, "a string", value);
        out = value.toString();
        return true;
    }

    // Songs repeat a few syllables thousands of times; sharing one string per
    // distinct lyric saves an allocation per note and makes copying a note
    // list touch only a handful of strings.
    bool readLyric(const QJsonObject &object, QString &out)
    {
        if (!readString(object, "lyric", out))
            return false;
        // When the key is absent, `out` still holds the note's default lyric, which is then shared
        // in the same way.
        const auto found = m_lyrics.constFind(out);
        // Assigning a QString shares its text instead of copying it, so the string just parsed is
        // let go here and the earlier one gains a user.
        if (found != m_lyrics.cend())
            out = *found;
        else
            m_lyrics.insert(out, out);
        return true;
    }

    // An absent or null id keeps the one the element was made with.
    bool readUuid(const QJsonObject &object, const char *key, QUuid &out)
    {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (absent(value))
            return true;
        if (!value.isString())
            return wrongType(key, "a UUID string", value);
        const QString text = value.toString();
        // The check comes before the conversion because QUuid::fromString() also takes text in
        // braces, and answers text it cannot read with a null id instead of an error. The message
        // quotes no more than 64 characters, however long the string is.
        if (!isCanonicalUuidText(text))
            return fail(Kind::InvalidUuid, key,
                        QStringLiteral("\"%1\" is not a UUID (8-4-4-4-12 hexadecimal digits)")
                            .arg(text.left(64)));
        out = QUuid::fromString(text);
        return true;
    }

    // An array of objects: `found` is false when the key is absent.
    template <typename Element, typename List>
    bool readArray(const QJsonObject &object, const char *key, bool &found, List &out,
                   bool (Reader::*readElement)(const QJsonObject &, Element &))
    {
        const QJsonValue value = object.value(QLatin1StringView(key));
        found = !absent(value);
        if (!found)
            return true;
        if (!value.isArray())
            return wrongType(key, "an array", value);
        const QJsonArray array = value.toArray();
        // Filled aside and moved to `out` at the end, so a failure part way leaves `out` as it
        // was. An empty array is still present, and replaces a default list with an empty one.
        QList<Element> elements;
        elements.reserve(array.size());
        // Opened after the type check: wrongType() above adds the key itself, and with the scope
        // already open the path would name it twice.
        Scope scope(*this, key);
        for (qsizetype i = 0; i < array.size(); ++i) {
            ReadWatch::checkpoint();
            const QJsonValue item = array.at(i);
            Scope indexScope(*this, nullptr, i);
            // With a null key the path ends at the index, as in tracks[2], because the element
            // itself is at fault.
            if (!item.isObject())
                return wrongType(nullptr, "an object", item);
            Element element;
            if (!(this->*readElement)(item.toObject(), element))
                return false;
            elements.append(std::move(element));
        }
        out = std::move(elements);
        return true;
    }

    bool readTracks(const QJsonObject &object, QList<MusicTrack> &tracks)
    {
        const QJsonValue value = object.value(QLatin1StringView("tracks"));
        // A list of exactly kMaxTracks passes. A value that is no array goes on to readArray(),
        // which takes null as absent and reports the other types.
        if (value.isArray() && value.toArray().size() > MusicDocument::kMaxTracks) {
            error = SongFileError::tooManyTracks();
            return false;
        }
        bool found = false;
        return readArray(object, "tracks", found, tracks, &Reader::readTrack);
    }

    // The notes are read before volume, pan and colour, so a bad note is reported first even where
    // a bad volume stands earlier in the file.
    bool readTrack(const QJsonObject &object, MusicTrack &track)
    {
        bool notesFound = false;
        if (!(readUuid(object, "id", track.id) && readString(object, "name", track.name) &&
              readArray(object, "notes", notesFound, track.notes, &Reader::readNote) &&
              readBool(object, "isMuted", track.isMuted) &&
              readBool(object, "isSolo", track.isSolo) &&
              readDouble(object, "volume", track.volume) && readDouble(object, "pan", track.pan) &&
              readString(object, "characterName", track.characterName) &&
              readString(object, "colorHex", track.colorHex)))
            return false;
        // Runs for an absent key too, and then works on the default colour.
        track.colorHex = NoteColorCatalog::canonicalHex(track.colorHex);
        return true;
    }

    bool readNote(const QJsonObject &object, NoteEvent &note)
    {
        // These zeros reach no note: all three keys are required, so a missing one ends the read
        // before the clamping.
        int64_t tick = 0, duration = 0, pitch = 0;
        if (!(readUuid(object, "id", note.id) && readInt(object, "tick", tick, true) &&
              readInt(object, "duration", duration, true) &&
              readInt(object, "pitch", pitch, true) && readInt(object, "velocity", note.velocity) &&
              readLyric(object, note.lyric) && readBool(object, "slurToNext", note.slurToNext) &&
              readBool(object, "hasBreathAfter", note.hasBreathAfter) &&
              readString(object, "sourcePhonemes", note.sourcePhonemes)))
            return false;
        // A tick of -5 becomes 0, a duration of 0 becomes 1 and a pitch of 130 becomes 127. Tick
        // and duration are held one by one, so their sum can still exceed tickCeiling. Velocity is
        // taken as read.
        note.tick = std::clamp<int64_t>(tick, 0, tickCeiling);
        note.duration = std::clamp<int64_t>(duration, 1, tickCeiling);
        note.pitch = std::clamp<int64_t>(pitch, 0, 127);
        return true;
    }

    // The tick is kept as stored, without the clamping a note's gets; the bpm is mended once the
    // whole list is in.
    bool readTempo(const QJsonObject &object, TempoEvent &event)
    {
        return readInt(object, "tick", event.tick, true) &&
               readDouble(object, "bpm", event.bpm, true);
    }

    bool readTimeSignature(const QJsonObject &object, TimeSignatureEvent &event)
    {
        return readInt(object, "tick", event.tick, true) &&
               readInt(object, "numerator", event.numerator, true) &&
               readInt(object, "denominator", event.denominator, true);
    }

    bool readKeySignature(const QJsonObject &object, KeySignatureEvent &event)
    {
        return readInt(object, "tick", event.tick, true) &&
               readInt(object, "fifths", event.fifths, true);
    }

    bool readTempoMap(const QJsonObject &object, QList<TempoEvent> &tempoMap)
    {
        bool found = false;
        if (!readArray(object, "tempoMap", found, tempoMap, &Reader::readTempo))
            return false;
        // When the key is absent this goes over the document's default list, as does the loop for
        // the time signatures.
        for (TempoEvent &event : tempoMap)
            event.bpm = TempoTimeline::sanitizedBpm(event.bpm);
        return true;
    }

    bool readTimeSignatures(const QJsonObject &object, QList<TimeSignatureEvent> &signatures)
    {
        bool found = false;
        if (!readArray(object, "timeSignatures", found, signatures, &Reader::readTimeSignature))
            return false;
        for (TimeSignatureEvent &event : signatures)
            event = event.sanitized();
        return true;
    }

    // No repair follows here: tick and fifths stay as the file has them.
    bool readKeySignatures(const QJsonObject &object, QList<KeySignatureEvent> &keySignatures)
    {
        bool found = false;
        return readArray(object, "keySignatures", found, keySignatures, &Reader::readKeySignature);
    }
};

} // namespace

// On a failure the partly filled document is dropped and `error` set; on success `error` is not
// touched, so callers should go by the returned value.
std::optional<MusicDocument> readSongObject(const QJsonObject &root, SongFileError &error)
{
    Reader reader;
    MusicDocument document = reader.readDocument(root);
    if (reader.error) {
        error = *reader.error;
        return std::nullopt;
    }
    return document;
}

} // namespace orvel
