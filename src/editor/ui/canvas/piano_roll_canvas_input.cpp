// The canvas's own input: the left button through its CanvasGesture (with
// autoscroll while a band, a move or a resize runs near the visible edges),
// the keys it handles, and the wheel and pinch zoom and scroll.
#include "editor/canvas/canvas_navigation.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "base/ui/popover_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace orvel {

// Depth-first search that tests the root itself before its children, so passing a canvas returns
// that same canvas. A null root gives null, and so does a tree without a canvas.
PianoRollCanvasView *PianoRollCanvasView::firstCanvas(QWidget *root)
{
    if (!root)
        return nullptr;
    if (auto *canvas = qobject_cast<PianoRollCanvasView *>(root))
        return canvas;
    for (QObject *child : root->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            if (PianoRollCanvasView *found = firstCanvas(widget))
                return found;
        }
    }
    return nullptr;
}

// The canvas is installed as the host's viewport, which makes the host its parent widget. The
// result is null while the canvas has no parent or another kind of parent, so callers test it
// before scrolling or zooming.
PianoRollCanvasHost *PianoRollCanvasView::host() const
{
    return qobject_cast<PianoRollCanvasHost *>(parentWidget());
}

bool PianoRollCanvasView::isAutoScrolling() const
{
    return m_autoScrollTimer->isActive();
}

// --- Mouse ---------------------------------------------------------------

void PianoRollCanvasView::mousePressEvent(QMouseEvent *event)
{
    if (!m_model) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        showContextMenu(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        leftPress(event, 1);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so the gesture
// sees press(1), release, press(2), release.
void PianoRollCanvasView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_model) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        leftPress(event, 2);
}

void PianoRollCanvasView::leftPress(QMouseEvent *event, int clickCount)
{
    // A click while another view's popover is open only closes that popover;
    // the canvas's own lyric popover does not hold the canvas back.
    const bool ownPopoverShown = m_lyricPopover && m_lyricPopover->isVisible();
    if (!ownPopoverShown && anyPopoverVisible())
        return;
    setFocus(Qt::MouseFocusReason);
    // Kept in viewport coordinates, with the modifiers, so that autoScrollTick() can repeat the
    // drag while the pointer rests and no mouse events arrive.
    m_lastDragPoint = event->position();
    m_lastDragModifiers = event->modifiers();
    m_gesture.setCanvasSize(m_frameSize);
    m_gesture.press({toCanvas(event->position()), event->button(), event->modifiers(), clickCount});
    showGestureState();
}

void PianoRollCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports no button of its own, only those held down. Hence the test of
    // buttons(), and the left button named outright in the drag below.
    if (!m_model || !event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    m_lastDragPoint = event->position();
    m_lastDragModifiers = event->modifiers();
    m_gesture.drag({toCanvas(event->position()), Qt::LeftButton, event->modifiers(), 1});
    updateAutoScroll();
    showGestureState();
}

void PianoRollCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_model || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Stopped before the release, so that no later tick feeds a drag into a gesture that has
    // ended.
    stopAutoScroll();
    m_gesture.release();
    showGestureState();
}

// Copies the gesture's outcome to the view after each press, drag, release and autoscroll tick.
// The label is set only when its text or note differs from what is shown, and without a text the
// note is dropped too.
void PianoRollCanvasView::showGestureState()
{
    setSelectionRect(m_gesture.selectionRect());
    if (m_gesture.resizePopupText() != m_resizePopupText || m_gesture.resizingNote() != m_resizingNote) {
        std::optional<NoteEvent> note = m_gesture.resizePopupText() ? m_gesture.resizingNote() : std::nullopt;
        setResizeLabel(std::move(note), m_gesture.resizePopupText());
    }
}

// --- Autoscroll ----------------------------------------------------------

void PianoRollCanvasView::updateAutoScroll()
{
    // Called on real drag events only: this is where the timer starts, and where it stops once the
    // pointer has left the edge zones.
    if (!host() || !m_gesture.wantsAutoScroll()) {
        stopAutoScroll();
        return;
    }
    const QPointF speeds = autoScrollSpeeds(m_lastDragPoint, QSizeF(size()));
    if (speeds.isNull())
        stopAutoScroll();
    else if (!m_autoScrollTimer->isActive())
        m_autoScrollTimer->start();
}

void PianoRollCanvasView::stopAutoScroll()
{
    m_autoScrollTimer->stop();
}

// Moves the origin by one step of the speeds, then repeats the last drag. The scroll has to come
// first, because toCanvas() depends on the origin: if the origin moves from x 100 to 108, a
// pointer resting at viewport x 50 goes from canvas x 150 to 158, and the band or note follows it.
void PianoRollCanvasView::autoScrollTick()
{
    PianoRollCanvasHost *scroller = host();
    if (!scroller || !m_model) {
        stopAutoScroll();
        return;
    }
    const QPointF speeds = autoScrollSpeeds(m_lastDragPoint, QSizeF(size()));
    if (speeds.isNull())
        return;
    scroller->scrollTo(scroller->origin() + speeds);
    // The drag goes on at the same viewport point over the scrolled canvas;
    // the decision to scroll stands until the next real drag event.
    m_gesture.drag({toCanvas(m_lastDragPoint), Qt::LeftButton, m_lastDragModifiers, 1});
    showGestureState();
    update();
}

// --- Keys ----------------------------------------------------------------

void PianoRollCanvasView::keyPressEvent(QKeyEvent *event)
{
    if (!m_model) {
        event->ignore();
        return;
    }
    const CanvasKeyAction action = canvasKeyAction(event->key(), event->modifiers());
    switch (action.kind) {
    // Left unaccepted, the key travels on to the parent widgets. The other kinds are accepted
    // below even when nothing is selected.
    case CanvasKeyAction::Kind::PassOn:
        event->ignore();
        return;
    case CanvasKeyAction::Kind::DeleteSelection:
        m_model->deleteNotes(m_model->selectedNoteIDs());
        break;
    case CanvasKeyAction::Kind::Transpose:
        m_model->transposeSelectedNotes(action.semitones);
        break;
    case CanvasKeyAction::Kind::SelectAll:
        m_model->selectAllNotes();
        break;
    }
    // What the key changed in the model, the host repaints where it shows.
    event->accept();
}

// --- Wheel and pinch -----------------------------------------------------

void PianoRollCanvasView::wheelEvent(QWheelEvent *event)
{
    // The host offers each wheel event here first and reads the accepted flag afterwards: ignored
    // means the host scrolls by itself, accepted means the turn is used up.
    PianoRollCanvasHost *scroller = host();
    const CanvasWheelAction action = canvasWheelAction(event->modifiers());
    if (!m_model || !scroller || action == CanvasWheelAction::PassOn) {
        // The scroll area behind scrolls as usual.
        event->ignore();
        return;
    }
    const double delta = canvasWheelDelta(event->pixelDelta(), event->angleDelta());
    switch (action) {
    case CanvasWheelAction::ZoomTime:
        // A factor of 1.0 leaves that axis at its scale, so each of these two cases zooms one
        // direction only.
        zoomAbout(canvasWheelZoomFactor(delta), 1.0, event->position());
        break;
    case CanvasWheelAction::ZoomPitch:
        zoomAbout(1.0, canvasWheelZoomFactor(delta), event->position());
        break;
    case CanvasWheelAction::ScrollHorizontally: {
        const QPointF origin = scroller->origin();
        scroller->scrollTo({horizontalWheelOriginX(origin.x(), delta, scroller->contentSize().width(),
                                                   scroller->visibleSize().width()),
                            origin.y()});
        break;
    }
    case CanvasWheelAction::PassOn:
        break;
    }
    event->accept();
}

// Pinches have no handler of their own in QWidget, so they are caught here. Everything else goes
// to QWidget::event(), which also brings the wheel events the host passes in to wheelEvent().
bool PianoRollCanvasView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_model && host()) {
            // The gesture's value is the change in scale since the previous event: 0.05 gives a
            // factor of 1.05. With Shift held the pitch factor stays 1.0.
            const double factor = 1.0 + gesture->value();
            const bool timeOnly = gesture->modifiers().testFlag(Qt::ShiftModifier);
            zoomAbout(factor, timeOnly ? 1.0 : factor, gesture->position());
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Needs a model and a host; both callers check them first. Adding the origin turns the pointer
// into a canvas point: viewport (200, 50) at origin (300, 100) is canvas (500, 150). Without a
// target, neither the size nor the scroll position is touched.
void PianoRollCanvasView::zoomAbout(double timeFactor, double pitchFactor, QPointF viewportPoint)
{
    PianoRollCanvasHost *scroller = host();
    const QPointF origin = scroller->origin();
    const std::optional<QPointF> target =
        zoomCanvasAbout(*m_model, timeFactor, pitchFactor, viewportPoint + origin, origin);
    if (!target)
        return;
    // Sized first, so the host's next pass finds the size in place and
    // leaves the view where this zoom puts it.
    scroller->setCanvasFrameSize({m_model->canvasWidth(), m_model->canvasHeight()});
    // Follows the resize also because the content size sets the scroll ranges: after zooming in,
    // the target may lie beyond the old ones.
    scroller->scrollTo(*target);
    update();
}

} // namespace orvel
