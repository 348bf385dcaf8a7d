#pragma once
// Plain records the MusicXML reader fills while it walks a score: what each
// part holds, one lyric line of a note, open ties, waiting grace notes, the
// findings later turned into import notices, and tempo and metre marks.
#include "model/import_notice_kind.h"
#include "model/note_event.h"
#include "model/suggestion_action.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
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

// Grace notes without lyric that followed a note and found no main note;
// rawAt is their tick before the part's pickup shift.
struct TrailingGraces {
    QUuid prevID;
    int64_t part = 0;
    int64_t rawAt = 0;
    QList<PendingGrace> graces;
};

struct NoticeContext;

// One action list per button of a notice kind, in button order; an empty
// list is a button that changes nothing.
using NoticeFixes = QList<QList<SuggestionAction>>;
// Builds a finding's fixes once the song exists; captured during the pass.
using NoticeFixBuilder = std::function<NoticeFixes(const NoticeContext &)>;

// One finding of the pass; the notice builder turns it into an import notice.
struct NoticeRec {
    ImportNoticeKind kind;
    std::optional<int64_t> part;
    std::optional<QUuid> noteID;
    int64_t rawTick = 0;
    std::optional<QString> text;
    int64_t count = 1;
    bool appendTempo = false;
    bool wholeSong = false;
    NoticeFixBuilder fixes; // none when empty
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
