#pragma once

#include <functional>

namespace orvel {

class PianoRollViewModel;

// Score time across the canvas for the synthesis overlays, as the editing
// model maps it: seconds at a canvas x (interpolated between whole ticks
// through the tempo map), the x of a time (at its whole tick), and the lead
// of NEUTRINO time (audio, pitch-curve frames, phonemes) over score time.
struct CanvasTimeAxis
{
    std::function<double(double x)> secondsAtX;
    std::function<double(double seconds)> xAtSeconds;
    double neutrinoOffsetSec = 0.0;

    // NEUTRINO time at a canvas x.
    double neutrinoSecondsAtX(double x) const { return secondsAtX(x) + neutrinoOffsetSec; }
    // The canvas x of a NEUTRINO time.
    double xAtNeutrinoSeconds(double seconds) const { return xAtSeconds(seconds - neutrinoOffsetSec); }

    // The axis of the model as it is now; it reads the model on every call.
    static CanvasTimeAxis of(PianoRollViewModel &model);
    // The same axis for the loaded waveform, which leads score time by its
    // own lead-in (a mix of several takes by the longest of theirs).
    static CanvasTimeAxis ofWaveform(PianoRollViewModel &model);
};

} // namespace orvel
