// The editing model's pitch-curve tools: the brush the canvas drags across
// the curve, and vibrato, smoothing, straightening and reset over the
// selected notes or around the playhead. Each is one pitch-curve undo step.
// None acts while another track than the one the curve was sung for is
// shown: its notes and selection would steer an edit of a curve they never
// made.
//
// None of them marks the song as changed: the curve lives in the take's
// folder, never in the song file, and what is lost with it when the song
// goes is the unsung-edits question's to ask, not the save question's.
#include "editor/piano_roll_view_model.h"

#include "editor/notes/pitch_curve_edits.h"

#include <algorithm>

namespace orvel {

void PianoRollViewModel::storeEditedCurve(PitchCurve curve)
{
    setEditedPitchCurve(std::move(curve));
}

PianoRollViewModel::SecondsRange PianoRollViewModel::f0EditRange()
{
    const QList<NoteEvent> notes = selectedNotes();
    if (notes.isEmpty()) {
        const double t = seconds(m_playheadTick);
        return {std::max(0.0, t - 0.5), t + 0.5};
    }
    int64_t first = notes.first().tick;
    int64_t last = notes.first().endTick();
    for (const NoteEvent &note : notes) {
        first = std::min(first, note.tick);
        last = std::max(last, note.endTick());
    }
    return {seconds(first), seconds(last)};
}

void PianoRollViewModel::brushF0(double atSeconds, double pitch)
{
    if (!m_editedPitchCurve || !showsTake())
        return;
    // A stroke records its step as it starts, and again when the curve was
    // put back under it: the rest is then a step of its own.
    const bool starting = !m_f0BrushDragInProgress;
    if (starting || m_f0BrushRecordedAt != m_historyRestores) {
        pushF0Undo(QStringLiteral("F0 ブラシ"));
        m_f0BrushRecordedAt = m_historyRestores;
    }
    if (starting) {
        setF0BrushDragInProgress(true);
        setF0LastBrushSec(std::nullopt);
        setF0LastBrushPitch(std::nullopt);
    }
    PitchCurveEdits::BrushStroke stroke;
    stroke.seconds = atSeconds;
    stroke.pitch = pitch;
    stroke.previousSeconds = m_f0LastBrushSec.value_or(atSeconds);
    stroke.previousPitch = m_f0LastBrushPitch.value_or(pitch);
    stroke.halfWidthSec = m_f0BrushHalfSec;
    stroke.displayOffsetSec = m_f0DisplayOffsetSec;
    stroke.transposeSemitones = m_f0TransposeSemitones;
    PitchCurve curve = *m_editedPitchCurve;
    if (PitchCurveEdits::brush(curve, stroke))
        storeEditedCurve(std::move(curve));
    setF0LastBrushSec(atSeconds);
    setF0LastBrushPitch(pitch);
}

void PianoRollViewModel::applyVibrato(double depthCents, double rateHz)
{
    if (!m_editedPitchCurve || !showsTake())
        return;
    pushF0Undo(QStringLiteral("ビブラート"));
    const SecondsRange range = f0EditRange();
    PitchCurve curve = *m_editedPitchCurve;
    const std::optional<int64_t> first =
        PitchCurveEdits::frameNumber(range.start + m_f0DisplayOffsetSec, curve.frameIntervalSec);
    const std::optional<qsizetype> last = curve.frameIndex(range.end + m_f0DisplayOffsetSec);
    if (first && last)
        PitchCurveEdits::vibrato(curve, *first, *last, depthCents, rateHz);
    storeEditedCurve(std::move(curve));
}

void PianoRollViewModel::smoothF0(int window)
{
    if (!m_editedPitchCurve || !showsTake())
        return;
    pushF0Undo(QStringLiteral("スムージング"));
    const SecondsRange range = f0EditRange();
    PitchCurve curve = *m_editedPitchCurve;
    curve.smooth(range.start + m_f0DisplayOffsetSec, range.end + m_f0DisplayOffsetSec, window);
    storeEditedCurve(std::move(curve));
}

void PianoRollViewModel::straightenF0()
{
    if (!m_editedPitchCurve || !showsTake())
        return;
    pushF0Undo(QStringLiteral("直線化"));
    const SecondsRange range = f0EditRange();
    PitchCurve curve = *m_editedPitchCurve;
    struct Span {
        double start;
        double end;
        int64_t pitch;
    };
    QList<Span> spans;
    for (const NoteEvent &note : currentTrack().notes) {
        const double ns = seconds(note.tick);
        const double ne = seconds(note.endTick());
        if (range.start < ne && ns < range.end)
            spans.append({std::max(ns, range.start), std::min(ne, range.end), note.pitch});
    }
    if (spans.isEmpty()) {
        // No note to flatten onto: the median of the voiced frames.
        curve.straighten(range.start + m_f0DisplayOffsetSec, range.end + m_f0DisplayOffsetSec);
    } else {
        const double dt = curve.frameIntervalSec;
        for (const Span &span : std::as_const(spans)) {
            if (!(span.start < span.end))
                continue;
            const auto first = PitchCurveEdits::frameNumber(span.start + m_f0DisplayOffsetSec, dt);
            const auto last = PitchCurveEdits::frameNumber(span.end + m_f0DisplayOffsetSec, dt);
            if (first && last) {
                PitchCurveEdits::fill(curve, *first, *last,
                                      PitchCurveEdits::frequency(static_cast<double>(span.pitch),
                                                                 m_f0TransposeSemitones));
            }
        }
    }
    storeEditedCurve(std::move(curve));
}

void PianoRollViewModel::resetF0()
{
    if (!m_originalPitchCurve || !showsTake())
        return;
    pushF0Undo(QStringLiteral("全リセット"));
    setEditedPitchCurve(*m_originalPitchCurve);
}

bool PianoRollViewModel::isF0Edited() const
{
    return m_originalPitchCurve && m_editedPitchCurve &&
           m_originalPitchCurve->frequencies != m_editedPitchCurve->frequencies;
}

} // namespace orvel
