#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

class PianoRollViewModel;
struct MusicDocument;

// Opening or closing a gap in the song from the time ruler: the span of an
// Alt/Ctrl drag, its label, and the unit lengths of the ruler menu's
// insert and delete items.
struct RulerTimeEdit
{
    int64_t startTick = 0;   // snapped tick where the drag began
    int64_t currentTick = 0; // snapped tick under the pointer

    int64_t lo() const { return startTick < currentTick ? startTick : currentTick; }
    int64_t hi() const { return startTick < currentTick ? currentTick : startTick; }
    int64_t length() const { return hi() - lo(); }
    // Dragged left of its start: the span between pointer and start goes.
    bool deletes() const { return currentTick < startTick; }
    // The signed length the label shows.
    int64_t delta() const { return deletes() ? -length() : length(); }

    // The edit at release: a span of at least one tick is inserted at the
    // start (dragged right) or deleted from the pointer on (dragged left),
    // as one undo step; nothing otherwise.
    void apply(PianoRollViewModel &model) const;

    // "+1 小節 挿入", "−2 拍 削除", "+0.50 拍 挿入", or the drag hint for 0.
    // Counts bars and beats of the song's first time signature.
    static QString label(int64_t deltaTicks, const MusicDocument &song);

    // The menu's units at a tick: one grid step, the beat in force, and the
    // bar of the signature in force; each at least 1 tick.
    static int64_t gridUnit(const PianoRollViewModel &model);
    static int64_t beatUnit(const PianoRollViewModel &model, int64_t tick);
    static int64_t barUnit(const MusicDocument &song, int64_t tick);
};

} // namespace orvel
