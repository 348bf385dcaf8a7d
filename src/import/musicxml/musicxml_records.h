#pragma once
// Plain records the MusicXML reader fills while it walks a score: what each
// part holds, one lyric line of a note, open ties, waiting grace notes, the
// findings later turned into import notices, and tempo and metre marks.
#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// Everything one part id collected. Ticks are raw (before the pickup shift).
struct PartBuffer {
    QString id;
    QMap<int64_t, QList<NoteEvent>> notesByVoice; // voice number -> notes in reading order
    struct RestLyric {
        int64_t voice = 1;
        int64_t tick = 0;
        QString text;
    };
    QList<RestLyric> restLyrics;
    int64_t pitchedCount = 0;
    int64_t unpitchedCount = 0;
    int64_t unpitchedLyricCount = 0;
    int64_t pickupShift = 0;
    QMap<int64_t, int64_t> staffOfVoice; // voice -> staff of its first note
    int64_t measureCount = 0;
};

// One <lyric> element of the current note.
struct LyricLine {
    QString key = QStringLiteral("1"); // the number attribute as written
    QStringList texts;                 // non-empty trimmed <text> contents
    std::optional<QString> extend;
    std::optional<QString> special; // "humming" or "laughing"
};

struct TieKey {
    int64_t part = 0;
    int64_t voice = 0;
    int64_t pitch = 0;
    friend bool operator==(const TieKey &, const TieKey &) = default;
};

inline size_t qHash(const TieKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.part, key.voice, key.pitch);
}

struct PendingGrace {
    int64_t pitch = 60;
    QString lyric;
    bool slash = false;
    std::optional<double> stealPrev;
    std::optional<double> stealFollow;
    std::optional<int64_t> makeTimeTicks;
    int64_t nominal = 0;
    int64_t at = 0;
    bool chord = false;
};

struct GraceRestore {
    QUuid mainID;
    QList<PendingGrace> graces;
    QString mainLyric;
};

// What a fix button of a finding will do, captured during the pass and
// turned into document edits once the song exists.
struct FixRecipe {
    enum class Kind {
        None,
        MeterClamped,       // set 4/4 at the tick, or keep
        TieAcrossGap,       // sing with the tied note's lyric, or delete the note
        ElisionSplit,       // keep, or one note per syllable
        SpokenPart,         // keep, or remove the part's notes
        VoiceWithoutLyrics, // leave, or move the notes back to the song track
        GraceNotPlaced,
    };
    Kind kind = Kind::None;
    int64_t rawTick = 0;
    int64_t part = -1;
    bool flag = false;
    QUuid noteID;
    QString text;
    QStringList syllables;
    QList<QUuid> noteIDs;
    QList<PendingGrace> graces;
};

// One finding of the pass; the notice builder turns it into an import notice.
struct NoticeRec {
    QString kind; // the notice kind's key
    std::optional<int64_t> part;
    std::optional<QUuid> noteID;
    int64_t rawTick = 0;
    std::optional<QString> text;
    int64_t count = 1;
    bool appendTempo = false;
    bool wholeSong = false;
    FixRecipe fixes;
    std::optional<double> ritFactor;
};

struct TempoRec {
    int64_t tick = 0;
    double bpm = 120.0;
    int64_t part = 0;
    bool fromSound = false;
};

struct TSRec {
    int64_t tick = 0;
    int64_t numerator = 4;
    int64_t denominator = 4;
    int64_t part = 0;
};

// The lyric one note sings on its pass.
struct ChosenLyric {
    QString text;
    std::optional<QString> extend;
    std::optional<QString> key;
    QStringList syllables;
    bool twoLines = false;
    std::optional<QString> special;
};

struct IrregularMeasure {
    int64_t part = 0;
    int64_t index = 0;
    int64_t tick = 0;
    int64_t len = 0;
    int64_t bar = 0;
    QString number;
};

} // namespace orvel
