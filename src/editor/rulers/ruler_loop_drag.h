#pragma once

#include <cstdint>

namespace orvel {

class PianoRollViewModel;

// The Shift+drag on the time ruler or the arrangement ruler that draws the
// loop range. Both ends go to the nearest line of the editor's grid, so a
// range drawn a few points past two bar lines runs from one to the other:
// a range mixdown then sings the note on the first bar line and nothing of
// the note that starts on the last.
class RulerLoopDrag
{
public:
    // Starts a new range at the grid line nearest the pressed tick and
    // switches the loop on.
    static RulerLoopDrag begin(PianoRollViewModel &model, int64_t tick);

    // The range between the anchor and the grid line nearest the pointer.
    void moveTo(PianoRollViewModel &model, int64_t tick) const;
    // The mouse is up: a range too short to play switches the loop off.
    void end(PianoRollViewModel &model) const;

    int64_t anchorTick() const { return m_anchor; }

private:
    explicit RulerLoopDrag(int64_t anchor) : m_anchor(anchor) {}

    int64_t m_anchor = 0;
};

} // namespace orvel
