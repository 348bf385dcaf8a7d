/*
 * Sorts the model's properties by what a change of them means for the canvas: a repaint, a new
 * size, or nothing. Each property that affects the size is also in the repaint list, and the two
 * must be kept in step.
 */
#include "editor/canvas/canvas_observed_properties.h"

namespace orvel {

bool canvasDrawsProperty(PianoRollViewModel::Property property)
{
    using P = PianoRollViewModel::Property;
    switch (property) {
    case P::document:
    case P::currentTrackIndex:
    case P::pixelsPerBeat:
    case P::noteHeight:
    case P::scaleAssist:
    case P::scaleOnlyDisplay:
    case P::selectedNoteIDs:
    case P::noteIssues:
    case P::playheadTick:
    case P::waveform:
    case P::waveformLeadInSec:
    case P::showWaveform:
    case P::originalPitchCurve:
    case P::editedPitchCurve:
    case P::pitchCurveTrackID:
    case P::showPitchCurve:
    case P::synthSnapshot:
    case P::synthSnapshotTracks:
    case P::phonemes:
    case P::showPhonemes:
    case P::f0EditMode:
    case P::timingEditMode:
    case P::f0DisplayOffsetSec:
    case P::f0TransposeSemitones:
        return true;
    // A property not listed counts as not drawn, so one that a layer starts to use has to be added
    // above, or its changes go unanswered.
    default:
        return false;
    }
}

bool canvasSizeDependsOn(PianoRollViewModel::Property property)
{
    using P = PianoRollViewModel::Property;
    switch (property) {
    case P::document:
    case P::pixelsPerBeat:
    case P::noteHeight:
    case P::scaleAssist:
    case P::scaleOnlyDisplay:
    case P::editedPitchCurve:
        return true;
    default:
        return false;
    }
}

} // namespace orvel
