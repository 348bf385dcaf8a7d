#pragma once

#include "model/suggestion_payloads.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

namespace orvel {

namespace detail {
template <class T, class Variant>
struct IsAlternative : std::false_type
{
};
template <class T, class... Cases>
struct IsAlternative<T, std::variant<Cases...>> : std::bool_constant<(std::is_same_v<T, Cases> || ...)>
{
};
} // namespace detail

// One edit of the song that a fix asks for, described as plain data: the
// validator and the import notices offer these, the document applier and
// the editing model carry them out. "The note" below is the note
// of the issue (or of the import-notice place) the fix belongs to.
class SuggestionAction
{
public:
    // In declaration order; the order is part of the hash.
    enum class Kind {
        setLyric,
        prependSokuon,
        breathOnPreviousNote,
        setVelocity,
        removeNote,
        setLyrics,
        removeNotes,
        setTiming,
        transposeNotes,
        moveNotesToNewTrack,
        addNotes,
        setTempos,
        insertTime,
        setTimeSignature,
        setBreath,
        keepAsIs,
        selectTrack,
        sequence,
    };

    struct SetLyric
    {
        QString lyric;
        friend bool operator==(const SetLyric &, const SetLyric &) = default;
    };
    struct PrependSokuon
    {
        friend bool operator==(const PrependSokuon &, const PrependSokuon &) = default;
    };
    struct BreathOnPreviousNote
    {
        friend bool operator==(const BreathOnPreviousNote &, const BreathOnPreviousNote &) = default;
    };
    struct SetVelocity
    {
        int64_t velocity = 0;
        friend bool operator==(const SetVelocity &, const SetVelocity &) = default;
    };
    struct RemoveNote
    {
        friend bool operator==(const RemoveNote &, const RemoveNote &) = default;
    };
    struct SetLyrics
    {
        QList<NoteLyricEdit> edits;
        friend bool operator==(const SetLyrics &, const SetLyrics &) = default;
    };
    struct RemoveNotes
    {
        QList<QUuid> noteIDs;
        friend bool operator==(const RemoveNotes &, const RemoveNotes &) = default;
    };
    struct SetTiming
    {
        QList<NoteTimingEdit> edits;
        friend bool operator==(const SetTiming &, const SetTiming &) = default;
    };
    struct TransposeNotes
    {
        QList<QUuid> noteIDs;
        int64_t semitones = 0;
        friend bool operator==(const TransposeNotes &, const TransposeNotes &) = default;
    };
    struct MoveNotesToNewTrack
    {
        QList<QUuid> noteIDs;
        QString trackName;
        friend bool operator==(const MoveNotesToNewTrack &, const MoveNotesToNewTrack &) = default;
    };
    // Adds notes to the track at that index of the song's track list.
    struct AddNotes
    {
        int64_t track = 0;
        QList<NoteSpec> notes;
        friend bool operator==(const AddNotes &, const AddNotes &) = default;
    };
    // Replaces the tempo events from `from` to `to`, both included.
    struct SetTempos
    {
        int64_t from = 0;
        int64_t to = 0;
        QList<TempoPoint> points;
        // Point by point even for shared lists, so a NaN bpm never matches.
        friend bool operator==(const SetTempos &, const SetTempos &);
    };
    struct InsertTime
    {
        int64_t atTick = 0;
        int64_t length = 0;
        friend bool operator==(const InsertTime &, const InsertTime &) = default;
    };
    struct SetTimeSignature
    {
        int64_t tick = 0;
        int64_t numerator = 4;
        int64_t denominator = 4;
        friend bool operator==(const SetTimeSignature &, const SetTimeSignature &) = default;
    };
    struct SetBreath
    {
        QList<QUuid> noteIDs;
        bool hasBreath = false;
        friend bool operator==(const SetBreath &, const SetBreath &) = default;
    };
    struct KeepAsIs
    {
        friend bool operator==(const KeepAsIs &, const KeepAsIs &) = default;
    };
    struct SelectTrack
    {
        QUuid trackID;
        friend bool operator==(const SelectTrack &, const SelectTrack &) = default;
    };
    struct Sequence
    {
        QList<SuggestionAction> actions;
        friend bool operator==(const Sequence &, const Sequence &);
    };

    // Alternatives in the order of Kind.
    using Payload = std::variant<SetLyric, PrependSokuon, BreathOnPreviousNote, SetVelocity, RemoveNote,
                                 SetLyrics, RemoveNotes, SetTiming, TransposeNotes, MoveNotesToNewTrack,
                                 AddNotes, SetTempos, InsertTime, SetTimeSignature, SetBreath, KeepAsIs,
                                 SelectTrack, Sequence>;

    // keepAsIs: the one action that changes nothing.
    SuggestionAction() = default;
    SuggestionAction(Payload payload) : payload_(std::move(payload)) {}
    // Any one case record converts to an action; a bare text or number does not.
    template <class Case, class = std::enable_if_t<detail::IsAlternative<std::decay_t<Case>, Payload>::value>>
    SuggestionAction(Case &&payload) : payload_(std::forward<Case>(payload))
    {
    }

    static SuggestionAction setLyric(const QString &lyric) { return SetLyric{lyric}; }
    static SuggestionAction prependSokuon() { return PrependSokuon{}; }
    static SuggestionAction breathOnPreviousNote() { return BreathOnPreviousNote{}; }
    static SuggestionAction setVelocity(int64_t velocity) { return SetVelocity{velocity}; }
    static SuggestionAction removeNote() { return RemoveNote{}; }
    static SuggestionAction setLyrics(const QList<NoteLyricEdit> &edits) { return SetLyrics{edits}; }
    static SuggestionAction removeNotes(const QList<QUuid> &ids) { return RemoveNotes{ids}; }
    static SuggestionAction setTiming(const QList<NoteTimingEdit> &edits) { return SetTiming{edits}; }
    static SuggestionAction transposeNotes(const QList<QUuid> &ids, int64_t semitones)
    {
        return TransposeNotes{ids, semitones};
    }
    static SuggestionAction moveNotesToNewTrack(const QList<QUuid> &ids, const QString &trackName)
    {
        return MoveNotesToNewTrack{ids, trackName};
    }
    static SuggestionAction addNotes(int64_t track, const QList<NoteSpec> &notes) { return AddNotes{track, notes}; }
    static SuggestionAction setTempos(int64_t from, int64_t to, const QList<TempoPoint> &points)
    {
        return SetTempos{from, to, points};
    }
    static SuggestionAction insertTime(int64_t atTick, int64_t length) { return InsertTime{atTick, length}; }
    static SuggestionAction setTimeSignature(int64_t tick, int64_t numerator, int64_t denominator)
    {
        return SetTimeSignature{tick, numerator, denominator};
    }
    static SuggestionAction setBreath(const QList<QUuid> &ids, bool hasBreath) { return SetBreath{ids, hasBreath}; }
    static SuggestionAction keepAsIs() { return KeepAsIs{}; }
    static SuggestionAction selectTrack(const QUuid &trackID) { return SelectTrack{trackID}; }
    static SuggestionAction sequence(const QList<SuggestionAction> &actions) { return Sequence{actions}; }

    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    const Payload &payload() const { return payload_; }
    // The payload when the action is of that case, else null.
    template <class Case> const Case *as() const { return std::get_if<Case>(&payload_); }

    // The notes the action names by identifier (recursively for a
    // sequence); the note-relative cases and the track of selectTrack name none.
    QSet<QUuid> referencedNoteIDs() const;

    // The action with every tick it carries moved as inserting (delta > 0)
    // or removing (delta < 0) time at `fromTick` moves it; see shiftedTick().
    SuggestionAction shiftingTicks(int64_t fromTick, int64_t delta) const;

    // Where a tick lands when time is inserted or removed at `fromTick`:
    // ticks before it stay; later ones move by delta, held inside
    // 0...tickCeiling and saturating instead of overflowing.
    static int64_t shiftedTick(int64_t tick, int64_t fromTick, int64_t delta);

    friend bool operator==(const SuggestionAction &, const SuggestionAction &);

private:
    Payload payload_ = KeepAsIs{};
};

// Feeds the case's position and then each payload value, so equal actions
// hash alike.
size_t qHash(const SuggestionAction &action, size_t seed = 0) noexcept;

} // namespace orvel

template <>
struct std::hash<orvel::SuggestionAction>
{
    size_t operator()(const orvel::SuggestionAction &action) const noexcept { return orvel::qHash(action); }
};
