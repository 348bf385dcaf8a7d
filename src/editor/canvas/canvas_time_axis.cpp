/*
 * Builds the axis from closures that hold the model by reference, so the model must outlive the
 * axis. The mappings follow later model changes, but the offset is a number copied when the axis
 * is made.
 */
#include "editor/canvas/canvas_time_axis.h"

#include "editor/piano_roll_view_model.h"

namespace orvel {

CanvasTimeAxis CanvasTimeAxis::of(PianoRollViewModel &model)
{
    CanvasTimeAxis axis;
    axis.secondsAtX = [&model](double x) { return model.secondsAtX(x); };
    axis.xAtSeconds = [&model](double seconds) {
        return model.pixelsPerTick() * static_cast<double>(model.tick(seconds));
    };
    axis.neutrinoOffsetSec = model.f0DisplayOffsetSec();
    return axis;
}

CanvasTimeAxis CanvasTimeAxis::ofWaveform(PianoRollViewModel &model)
{
    CanvasTimeAxis axis = of(model);
    axis.neutrinoOffsetSec = model.waveformOffsetSec();
    return axis;
}

} // namespace orvel
