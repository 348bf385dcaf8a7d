/*
 * Passes a ruler drag to the model's loop selection in the order begin, moveTo, end, keeping only
 * the snapped anchor between calls; each pointer tick is snapped anew.
 */
#include "editor/rulers/ruler_loop_drag.h"

#include "editor/piano_roll_view_model.h"

namespace orvel {

RulerLoopDrag RulerLoopDrag::begin(PianoRollViewModel &model, int64_t tick)
{
    const RulerLoopDrag drag(model.snapTick(tick));
    model.beginLoopSelection(drag.m_anchor);
    return drag;
}

void RulerLoopDrag::moveTo(PianoRollViewModel &model, int64_t tick) const
{
    model.updateLoopSelection(m_anchor, model.snapTick(tick));
}

void RulerLoopDrag::end(PianoRollViewModel &model) const
{
    model.endLoopSelection();
}

} // namespace orvel
