#pragma once

#include "editor/canvas/canvas_gesture_geometry.h"
#include "editor/piano_roll_view_model.h"
#include "model/note_event.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <optional>

namespace orvel {

// One mouse event as the canvas gesture sees it: the canvas point (viewport
// point plus scroll origin), the button, the modifiers and the click count.
struct CanvasInput
{
    QPointF point;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 1;

    bool shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
    bool ctrl() const { return modifiers.testFlag(Qt::ControlModifier); }
};

// The left-button editing of the piano-roll canvas, from press to release:
// selecting, placing, moving, resizing, erasing and splitting notes with the
// editor tools, the rubber band, and in the model's two edit modes the
// pitch-curve brush and the phoneme-boundary drag. It keeps only the state
// of the gesture in progress; every change goes through the editing model.
//
// A gesture that moves notes or changes a length records one undo step at
// its first drag event and then writes the song on every drag event without
// another, so the whole drag undoes at once. A boundary drag likewise records
// one timing step at its first movement. An undo or a redo from elsewhere
// during the drag ends that step; the rest of the drag records its own.
class CanvasGesture
{
public:
    enum class State { Idle, Armed, Banding, Moving, Resizing, Brushing, Boundary };

    static constexpr double kPencilDragThreshold = 4.0;
    static constexpr double kBoundaryTolerance = 10.0;

    explicit CanvasGesture(PianoRollViewModel *model = nullptr) : m_model(model) {}

    void setModel(PianoRollViewModel *model);
    PianoRollViewModel *model() const { return m_model; }

    // The logical canvas size the brush keeps within; empty: the model's.
    void setCanvasSize(QSizeF size) { m_canvasSize = size; }

    // The press, drag and release of the left button.
    void press(const CanvasInput &input);
    void drag(const CanvasInput &input);
    void release();

    State state() const { return m_state; }
    // The rubber band to draw, in canvas coordinates.
    const std::optional<QRectF> &selectionRect() const { return m_selectionRect; }
    // The note being resized and its length label, while a resize runs.
    const std::optional<NoteEvent> &resizingNote() const { return m_resizingNote; }
    const std::optional<QString> &resizePopupText() const { return m_resizePopupText; }
    // A drag near the visible edges scrolls the view: while a band, a move or a resize runs.
    bool wantsAutoScroll() const;

    // Called with the pitch of a grabbed note and each new pitch it takes.
    std::function<void(int)> onPitchChanged;
    // Called with the pitch of a note the pencil placed.
    std::function<void(int)> onNotePlaced;
    // Called for a double click on a note: the lyric editor opens on it.
    std::function<void(const NoteEvent &)> onEditLyric;

    // Undo labels.
    static QString moveLabel();
    static QString resizeLabel();
    static QString boundaryLabel();

private:
    void toolPress(const CanvasInput &input);
    void grab(const NoteEvent &note, const CanvasInput &input, int64_t tick, int64_t pitch);
    void f0Press(const CanvasInput &input);
    void boundaryPress(const CanvasInput &input);
    void f0Drag(const CanvasInput &input);
    void boundaryDrag(const CanvasInput &input);
    void endStepAfterUndo();
    void move(int64_t tick, int64_t pitch);
    void resize(int64_t tick, bool unsnapped);
    void startBand(QPointF anchor);
    void updateBand(QPointF pointer);
    void brushAt(QPointF point);
    void placeArmedNote();
    void reportPitch(int pitch);
    void reset();
    QSizeF canvasSize() const;

    QPointer<PianoRollViewModel> m_model;
    QSizeF m_canvasSize;
    State m_state = State::Idle;
    bool m_pressed = false;

    QList<DraggedNote> m_draggingNotes;
    std::optional<QUuid> m_mouseDownNoteID;
    QList<NoteEvent> m_lastMoveTargets;
    std::optional<NoteEvent> m_resizingNote;
    std::optional<QString> m_resizePopupText;
    std::optional<QPointF> m_selectionStart;
    std::optional<QRectF> m_selectionRect;
    QPointF m_mouseDownPoint;
    bool m_isDragging = false;
    int m_lastDragPitch = -1;
    bool m_dragDidSaveUndo = false;
    // The model's historyRestores() when the drag recorded its step.
    uint64_t m_undoRecordedAt = 0;
    std::optional<QPointF> m_pencilArmedPoint;
    int64_t m_pencilArmedTick = 0;
    int64_t m_pencilArmedPitch = 0;
    std::optional<qsizetype> m_draggingBoundary;
    bool m_boundaryUndoRecorded = false;
};

} // namespace orvel
