#pragma once

#include "import/vsqx/xml_element_tree.h"
#include "model/music_document.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

namespace orvel {

struct ImportFindings;
struct VocaloidFindings;

// Reads VOCALOID3/4 project files (.vsqx, XML) into a song at 480 ticks per
// quarter note, reporting as import notices what it dropped, replaced or
// moved. Also home of the small lookups both VOCALOID readers share: element
// searches, numbers from texts and JSON values, and the texts of notice
// places.
class VSQXParser {
  public:
    // Why a file could not be read. The description is localised.
    struct ParseError {
        enum class Kind {
            unreadableNotes, // every note had an unusable length; `count` of them
            invalidXML,
            noNotes,
            tooManyNotes,  // more notes than any import takes
            tooLarge,      // larger than any project file we read in memory
            tooManyTracks, // more track elements than a song holds
        };
        Kind kind = Kind::invalidXML;
        int64_t count = 0;

        QString key() const;
        QString localizedDescription() const;
    };

    using Result = std::variant<MusicDocument, ParseError>;

    // Larger files are refused before they are parsed (64 MiB, as archive members).
    static constexpr int64_t maxFileSize = 67'108'864;

    VSQXParser() = delete;

    // `name` is the song title (the file name without its extension).
    static Result parse(const QByteArray &data, const QString &name);

    // The values fixed before the parts are read, on the song's time line:
    // `scale` turns file ticks into song ticks; `offset` is the start of the
    // head bar; `farBefore` the earliest absolute tick still kept; `songStart`
    // the start of the first bar after the pre-measure bars.
    struct PartContext {
        double scale = 1.0;
        int64_t offset = 0;
        int64_t farBefore = 0;
        int64_t songStart = 0;
        int64_t headBar = 0;
        int64_t preMeasure = 0;
    };

    // One part's notes, in search order, with what was dropped, replaced or
    // moved recorded in the track's findings.
    static QList<NoteEvent> readPart(const XmlElementTree &tree, XmlElementTree::Index part,
                                     const PartContext &context, ImportFindings &findings,
                                     VocaloidFindings &vocaloid);
    // Velocity, locked phonemes and note style of one note.
    static void readNoteAttributes(const XmlElementTree &tree, XmlElementTree::Index noteElement,
                                   const NoteEvent &note, ImportFindings &findings,
                                   VocaloidFindings &vocaloid);

    // --- Lookups shared by the VOCALOID readers ---

    // Every element below `start` (not itself) named `name`, depth first,
    // siblings in reverse document order.
    static QList<XmlElementTree::Index>
    descendants(const XmlElementTree &tree, XmlElementTree::Index start, const QString &name);
    // The string value of the first direct child, in document order, named
    // any of `names`.
    static std::optional<QString>
    childText(const XmlElementTree &tree, XmlElementTree::Index element, const QStringList &names);
    static bool isInsideTrack(const XmlElementTree &tree, XmlElementTree::Index element);

    // A plain decimal within ±268,435,455, rounded half away from zero.
    static std::optional<int64_t> roundedNumber(const std::optional<QString> &text);
    // A whole decimal within ±1,000,000,000.
    static std::optional<int64_t> wholeNumber(const std::optional<QString> &text);
    static std::optional<int64_t> roundedNumber(const QString &text)
    {
        return roundedNumber(std::optional<QString>(text));
    }
    static std::optional<int64_t> wholeNumber(const QString &text)
    {
        return wholeNumber(std::optional<QString>(text));
    }

    // A JSON number when finite, or a text that is a plain decimal.
    static std::optional<double> number(const QJsonValue &value);
    static std::optional<int64_t> wholeNumber(const QJsonValue &value);
    static std::optional<int64_t> roundedNumber(const QJsonValue &value);
    // A text trimmed ("?" when empty), a number's decimal text, else "?".
    static QString text(const QJsonValue &value);

    // A value as the file wrote it, for a notice place: trimmed, cut to 11
    // characters and "…" from 13 characters on, "なし" when missing or empty.
    static QString displayText(const std::optional<QString> &text);
    static QString displayText(const QString &text)
    {
        return displayText(std::optional<QString>(text));
    }
    // The same for a JSON value (a missing key is Undefined); "?" for a
    // value that is neither text nor number.
    static QString displayText(const QJsonValue &value);
    // "♩=120", "♩=120.50".
    static QString tempoLabel(double bpm);
    // The pitch name after holding the pitch within 0…127 ("C4" for 60).
    static QString pitchLabel(int64_t pitch);
    // The trimmed lyric, or the pitch name when it is empty.
    static QString noteLabel(const QString &lyric, int64_t pitch);
    // "3/4", "?/8": each side trimmed, "?" when missing or empty.
    static QString meterText(const std::optional<QString> &numerator,
                             const std::optional<QString> &denominator);
};

// A tempo value a VOCALOID reader could not use as written: its tick, the
// place text when the reader wrote one, else the value as written.
struct VocaloidTempoFinding {
    int64_t tick = 0;
    std::optional<QString> text;
    QString sourceText;
};

// Adds the song-wide "vocaloidTempoReplaced" notice, one place per finding;
// called once the tempo map is final, so the places show the tempo played.
void appendTempoReplacedNotices(const QList<VocaloidTempoFinding> &findings,
                                MusicDocument &document);

// Rounded to the nearest whole number, halves away from zero, and held
// within ±268,435,455 (0 when not finite).
int64_t vocaloidRoundedTick(double value);

} // namespace orvel
