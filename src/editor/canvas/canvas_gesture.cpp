/*
 * Turns press, drag and release into edits on the model through a small state machine. A press
 * resets everything, then picks a state from the model's edit mode, the tool and what lies under
 * the pointer; drags act on that state, and release places an armed pencil note before resetting
 * again. Undo steps are recorded lazily, at the first drag that can write, and the model's restore
 * count tells whether a recorded step is still the current one. Drags count only after an accepted
 * press.
 */
#include "editor/canvas/canvas_gesture.h"

#include "base/checked_arithmetic.h"
#include "editor/canvas/canvas_rows.h"
#include "editor/canvas/resize_popup_text.h"
#include "model/quantize_value.h"
#include "model/ticks.h"

#include <cmath>

namespace orvel {

QString CanvasGesture::moveLabel()
{
    return QStringLiteral("音符を動かす");
}

QString CanvasGesture::resizeLabel()
{
    return QStringLiteral("音符の長さを変更");
}

QString CanvasGesture::boundaryLabel()
{
    return QStringLiteral("音素境界を移動");
}

// Resetting first drops the gesture in progress, so drags that still arrive are ignored until a
// new press reaches the new model.
void CanvasGesture::setModel(PianoRollViewModel *model)
{
    reset();
    m_model = model;
}

// A size with either side zero or less counts as unset and falls back to the model's. The fallback
// dereferences the model, so callers must have one.
QSizeF CanvasGesture::canvasSize() const
{
    if (!m_canvasSize.isEmpty())
        return m_canvasSize;
    return {m_model->canvasWidth(), m_model->canvasHeight()};
}

bool CanvasGesture::wantsAutoScroll() const
{
    switch (m_state) {
    case State::Banding:
    case State::Resizing:
        return true;
    case State::Moving:
        // A Shift press that deselects the only selected note enters Moving with nothing to move,
        // and such a drag must not scroll the view.
        return !m_draggingNotes.isEmpty();
    default:
        return false;
    }
}

// --- Press ---------------------------------------------------------------

void CanvasGesture::press(const CanvasInput &input)
{
    if (!m_model || m_model->editorPopoverOpen())
        return;
    reset();
    m_pressed = true;
    if (m_model->f0EditActive()) {
        f0Press(input);
    } else if (m_model->timingEditActive()) {
        boundaryPress(input);
    } else if (input.clickCount == 2) {
        // The second click of a double click edits the lyric, never a tool gesture.
        if (const std::optional<NoteEvent> note = canvasNoteAt(*m_model, input.point)) {
            if (onEditLyric)
                onEditLyric(*note);
        }
    } else {
        toolPress(input);
    }
}

void CanvasGesture::toolPress(const CanvasInput &input)
{
    PianoRollViewModel &model = *m_model;
    m_mouseDownPoint = input.point;
    m_isDragging = false;
    const int64_t tick = canvasTickAt(input.point.x(), model.pixelsPerTick());
    const int64_t pitch = model.pitch(input.point.y());
    const std::optional<NoteEvent> hit = canvasNoteAt(model, input.point);

    switch (model.currentTool()) {
    case PianoRollTool::Arrow:
        if (hit) {
            grab(*hit, input, tick, pitch);
        } else {
            // Shift keeps the old selection only until the band first updates, which replaces it.
            // A click without a drag therefore leaves it as it was.
            if (!input.shift())
                model.setSelectedNoteIDs({});
            startBand(input.point);
        }
        break;
    case PianoRollTool::Pencil:
        if (hit) {
            grab(*hit, input, tick, pitch);
        } else {
            if (!input.shift())
                model.setSelectedNoteIDs({});
            // Nothing is written yet: the note is placed on release, and only if the pointer has
            // not gone far enough to turn the press into a band. The grid tick and snapped pitch
            // are fixed here, so small jitter cannot shift the note.
            m_state = State::Armed;
            m_pencilArmedTick = model.floorTickToGrid(tick);
            m_pencilArmedPitch = model.scaleAssist().snap(pitch);
            m_pencilArmedPoint = input.point;
        }
        break;
    case PianoRollTool::Eraser:
        if (hit)
            model.deleteNotes({hit->id});
        break;
    case PianoRollTool::Scissors:
        if (hit) {
            // The end is capped at the tick ceiling, so a cut can never land at or beyond it. For
            // a note from 480 to 960, ticks 481 to 959 cut and both edges do nothing.
            const int64_t end = std::min(hit->endTick(), tickCeiling);
            // Strictly inside, and not snapped: the cut lands where the user clicked.
            if (hit->tick < tick && tick < end)
                model.splitNote(*hit, tick);
        }
        break;
    }
}

void CanvasGesture::grab(const NoteEvent &note, const CanvasInput &input, int64_t tick, int64_t pitch)
{
    PianoRollViewModel &model = *m_model;
    QSet<QUuid> selection = model.selectedNoteIDs();
    if (input.shift()) {
        // Shift toggles: `remove` returns false when the id was absent, and only then is it
        // inserted. Without Shift, a note already selected leaves the selection whole, so pressing
        // one note of a group drags the entire group.
        if (!selection.remove(note.id))
            selection.insert(note.id);
    } else if (!selection.contains(note.id)) {
        selection = {note.id};
    }
    model.setSelectedNoteIDs(selection);

    const double pixelsPerTick = model.pixelsPerTick();
    const double width = static_cast<double>(note.duration) * pixelsPerTick;
    const QRectF rect = canvasNoteRect(model, note);
    // Shift at the press means toggling, so it never starts a resize. Pressed later, during a
    // resize, it turns off grid snapping instead.
    if (!input.shift() && isInResizeZone(rect, width, input.point.x())) {
        m_state = State::Resizing;
        m_resizingNote = note;
    } else {
        m_state = State::Moving;
        for (const NoteEvent &n : model.currentTrack().notes) {
            // Each note keeps its own distance from the pointer, so the group holds its shape. A
            // press at tick 500 on a note starting at 480 stores 20.
            if (selection.contains(n.id))
                m_draggingNotes.append({n, saturatingSub(tick, n.tick), pitch - n.pitch});
        }
        // Remembered even when Shift has just deselected this note; `move` then finds no match for
        // it and leads with the first target.
        m_mouseDownNoteID = note.id;
    }
    reportPitch(static_cast<int>(note.pitch));
}

void CanvasGesture::f0Press(const CanvasInput &input)
{
    PianoRollViewModel &model = *m_model;
    // A plain press paints the curve. Ctrl or Shift selects notes instead and leaves the state
    // Idle, unless Ctrl lands on empty canvas and starts a band.
    if (!input.ctrl() && !input.shift()) {
        m_state = State::Brushing;
        brushAt(input.point);
        return;
    }
    if (const std::optional<NoteEvent> hit = canvasNoteAt(model, input.point)) {
        QSet<QUuid> selection = model.selectedNoteIDs();
        if (input.shift()) {
            if (!selection.remove(hit->id))
                selection.insert(hit->id);
        } else {
            selection = {hit->id};
        }
        model.setSelectedNoteIDs(selection);
        return;
    }
    if (input.ctrl())
        startBand(input.point);
    if (!input.shift())
        model.setSelectedNoteIDs({});
}

void CanvasGesture::boundaryPress(const CanvasInput &input)
{
    const std::optional<qsizetype> boundary = m_model->phonemeBoundary(input.point.x(), kBoundaryTolerance);
    if (!boundary)
        return;
    m_state = State::Boundary;
    m_draggingBoundary = boundary;
}

// --- Drag ----------------------------------------------------------------

void CanvasGesture::drag(const CanvasInput &input)
{
    // A press that was turned away (another popover open) starts nothing.
    if (!m_model || !m_pressed)
        return;
    PianoRollViewModel &model = *m_model;
    if (model.f0EditActive()) {
        f0Drag(input);
        return;
    }
    if (model.timingEditActive() && m_draggingBoundary) {
        boundaryDrag(input);
        return;
    }
    m_isDragging = true;
    // Must run before the undo check below: it clears the recorded flag if history moved, so this
    // same event can record a fresh step before writing.
    endStepAfterUndo();
    const bool moving = m_state == State::Moving && !m_draggingNotes.isEmpty();
    if (!m_dragDidSaveUndo && (m_state == State::Resizing || moving)) {
        model.pushUndo(m_state == State::Resizing ? resizeLabel() : moveLabel());
        m_dragDidSaveUndo = true;
        // Read after the push, so the count stands for the history with this step in place; a
        // later difference means an undo or redo ran.
        m_undoRecordedAt = model.historyRestores();
    }
    const int64_t tick = canvasTickAt(input.point.x(), model.pixelsPerTick());
    const int64_t pitch = model.pitch(input.point.y());

    switch (model.currentTool()) {
    case PianoRollTool::Arrow:
    case PianoRollTool::Pencil:
        if (m_state == State::Resizing) {
            resize(tick, input.shift());
        } else if (moving) {
            move(tick, pitch);
        } else if (m_state == State::Armed && m_pencilArmedPoint &&
                   model.currentTool() == PianoRollTool::Pencil) {
            const QPointF offset = input.point - *m_pencilArmedPoint;
            // The distance is straight-line from the armed point: an offset of (2, 3) is about 3.6
            // and stays a click, while (3, 3) is about 4.2 and starts a band.
            if (std::hypot(offset.x(), offset.y()) >= kPencilDragThreshold) {
                // Copied before the optional is cleared. Clearing it also keeps release from
                // placing a note once the press has become a band.
                const QPointF anchor = *m_pencilArmedPoint;
                m_pencilArmedPoint.reset();
                startBand(anchor);
            }
        }
        // A separate test rather than another branch, so a band started just above already covers
        // the pointer in this event.
        if (m_state == State::Banding)
            updateBand(input.point);
        break;
    case PianoRollTool::Eraser:
        if (const std::optional<NoteEvent> hit = canvasNoteAt(model, input.point))
            model.deleteNotes({hit->id});
        break;
    case PianoRollTool::Scissors:
        break;
    }
}

void CanvasGesture::f0Drag(const CanvasInput &input)
{
    if (m_state == State::Banding)
        updateBand(input.point);
    else if (m_state == State::Brushing)
        brushAt(input.point);
}

void CanvasGesture::boundaryDrag(const CanvasInput &input)
{
    PianoRollViewModel &model = *m_model;
    // Recorded once per drag, so Undo puts the boundary back instead of
    // reverting an unrelated earlier step.
    endStepAfterUndo();
    if (!m_boundaryUndoRecorded) {
        model.pushTimingUndo(boundaryLabel());
        m_boundaryUndoRecorded = true;
        m_undoRecordedAt = model.historyRestores();
    }
    model.movePhonemeBoundary(*m_draggingBoundary, model.secondsAtX(input.point.x()) + model.f0DisplayOffsetSec());
}

void CanvasGesture::endStepAfterUndo()
{
    // Nothing to end unless a step was recorded and the model's restore count has moved since.
    if ((!m_dragDidSaveUndo && !m_boundaryUndoRecorded) || m_model->historyRestores() == m_undoRecordedAt)
        return;
    // Writing on without a step would leave the rest of the drag outside
    // the history, and undoing the step before it would take it back too.
    m_dragDidSaveUndo = false;
    m_boundaryUndoRecorded = false;
    // The song under the drag was put back: the next position is written
    // even when it equals the last one.
    m_lastMoveTargets.clear();
    // The resize compares lengths against this copy, so it must match the restored song; a stale
    // one could make the next length look unchanged and skip the write. If the note no longer
    // exists, the old copy stays.
    if (m_resizingNote) {
        for (const NoteEvent &note : m_model->currentTrack().notes) {
            if (note.id == m_resizingNote->id) {
                m_resizingNote = note;
                break;
            }
        }
    }
}

void CanvasGesture::move(int64_t tick, int64_t pitch)
{
    PianoRollViewModel &model = *m_model;
    // Targets come from the notes as they were at the press, not from the previous targets, so
    // snapping errors do not build up over the drag.
    QList<NoteEvent> targets =
        movedNotes(m_draggingNotes, m_mouseDownNoteID, tick, pitch,
                   [&model](int64_t t) { return model.floorTickToGrid(t); }, model.scaleAssist());
    if (targets.isEmpty())
        return;
    // Most drag events land on the grid cell of the one before: no write.
    if (targets != m_lastMoveTargets) {
        if (targets.size() == 1)
            model.updateNote(targets.first(), model.currentTrackIndex());
        else
            model.updateNotes(model.currentTrackIndex(), targets);
    }
    // The pressed note leads the pitch report; the first target stands in when the pressed note is
    // not among those moved.
    const NoteEvent *lead = &targets.first();
    for (const NoteEvent &note : targets) {
        if (note.id == m_mouseDownNoteID) {
            lead = &note;
            break;
        }
    }
    if (lead->pitch != m_lastDragPitch)
        reportPitch(static_cast<int>(lead->pitch));
    m_lastMoveTargets = std::move(targets);
}

void CanvasGesture::resize(int64_t tick, bool unsnapped)
{
    PianoRollViewModel &model = *m_model;
    const int64_t end = unsnapped ? tick : model.floorTickToGrid(tick);
    // The floor of 1 keeps the length positive even if the quantize value comes to zero ticks.
    const int64_t minimum = std::max<int64_t>(ticks(model.quantizeValue(), model.document().ppq), 1);
    NoteEvent note = *m_resizingNote;
    // With a start of 480 and a minimum of 120, an end at 960 gives 480, while an end at or before
    // the start gives 120. The subtraction saturates, so extreme ticks cannot overflow.
    note.duration = std::min(std::max(saturatingSub(end, note.tick), minimum), tickCeiling);
    // Compared with the previous event's length, not the one at the press, so repeated events
    // within one grid cell write nothing.
    if (note.duration != m_resizingNote->duration)
        model.updateNote(note, model.currentTrackIndex());
    m_resizingNote = note;
    m_resizePopupText = orvel::resizePopupText(note.duration, model.document().ppq);
}

void CanvasGesture::startBand(QPointF anchor)
{
    m_state = State::Banding;
    m_selectionStart = anchor;
    m_selectionRect = QRectF(anchor, QSizeF(0, 0));
}

void CanvasGesture::updateBand(QPointF pointer)
{
    if (!m_selectionStart)
        return;
    PianoRollViewModel &model = *m_model;
    m_selectionRect = bandRect(*m_selectionStart, pointer);
    const MusicTrack track = model.currentTrack();
    // The band alone decides: what was selected before the press is not kept.
    model.setSelectedNoteIDs(notesInBand(track.notes, PitchRowTable::of(model), model.pixelsPerTick(), *m_selectionRect));
}

void CanvasGesture::brushAt(QPointF point)
{
    PianoRollViewModel &model = *m_model;
    if (!model.editedPitchCurve())
        return;
    const QSizeF size = canvasSize();
    // The edges count as inside.
    if (point.x() >= 0 && point.x() <= size.width() && point.y() >= 0 && point.y() <= size.height()) {
        model.brushF0(model.secondsAtX(point.x()), brushPitchAt(point.y(), model.noteHeight()));
        return;
    }
    // Off the canvas the stroke breaks: the next dab starts afresh instead of
    // drawing a line across the gap.
    model.setF0LastBrushSec(std::nullopt);
    model.setF0LastBrushPitch(std::nullopt);
}

// --- Release -------------------------------------------------------------

void CanvasGesture::release()
{
    // The model is held by a QPointer and may be destroyed mid-gesture; the gesture's own state is
    // still cleared.
    if (!m_model) {
        reset();
        return;
    }
    m_model->setF0BrushDragInProgress(false);
    // Placing comes before the reset, which clears the armed point this test depends on.
    if (m_state == State::Armed && m_pencilArmedPoint && m_model->currentTool() == PianoRollTool::Pencil)
        placeArmedNote();
    reset();
}

void CanvasGesture::placeArmedNote()
{
    PianoRollViewModel &model = *m_model;
    const int64_t length = ticks(model.defaultNoteLength(), model.document().ppq);
    model.addNote(pencilNote(m_pencilArmedTick, length, m_pencilArmedPitch));
    if (onNotePlaced)
        onNotePlaced(static_cast<int>(m_pencilArmedPitch));
}

void CanvasGesture::reportPitch(int pitch)
{
    // Stored even without a listener, so `move` reports only when the lead note's pitch differs
    // from the last one.
    m_lastDragPitch = pitch;
    if (onPitchChanged)
        onPitchChanged(pitch);
}

// The armed tick and pitch keep their old values, which is harmless because they are read only
// while the armed point is set.
void CanvasGesture::reset()
{
    m_state = State::Idle;
    m_pressed = false;
    m_draggingNotes.clear();
    m_mouseDownNoteID.reset();
    m_lastMoveTargets.clear();
    m_resizingNote.reset();
    m_resizePopupText.reset();
    m_selectionStart.reset();
    m_selectionRect.reset();
    m_isDragging = false;
    m_lastDragPitch = -1;
    m_dragDidSaveUndo = false;
    m_undoRecordedAt = 0;
    m_pencilArmedPoint.reset();
    m_draggingBoundary.reset();
    m_boundaryUndoRecorded = false;
}

} // namespace orvel
