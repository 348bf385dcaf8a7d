/*
 * Maps keys and wheel turns to canvas actions and works out the scales and scroll origins that
 * follow. A wheel turn is first classified by its modifiers, then reduced to one signed amount,
 * which becomes either a zoom factor or a scroll distance. Zooming writes the new scale to the
 * model but returns the scroll origin, which the caller has to apply.
 */
#include "editor/canvas/canvas_navigation.h"

#include "base/checked_arithmetic.h"
#include "editor/piano_roll_view_model.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kWheelNotch = 120.0;
constexpr double kPointsPerNotch = 10.0;
constexpr double kZoomBase = 1.05;
// One eighth per point: a wheel notch of 10 points zooms by 1.05 to the power 1.25, about 1.063.
constexpr double kZoomExponentPerPoint = 0.125;

} // namespace

CanvasKeyAction canvasKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return {CanvasKeyAction::Kind::DeleteSelection, 0};
    case Qt::Key_Up:
        return {CanvasKeyAction::Kind::Transpose, shift ? 12 : 1};
    case Qt::Key_Down:
        return {CanvasKeyAction::Kind::Transpose, shift ? -12 : -1};
    case Qt::Key_A:
        if (modifiers.testFlag(Qt::ControlModifier))
            return {CanvasKeyAction::Kind::SelectAll, 0};
        return {};
    default:
        return {};
    }
}

CanvasWheelAction canvasWheelAction(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Tested before Shift alone, because Shift together with Ctrl or Meta picks the zoom axis.
    if (modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier))
        return shift ? CanvasWheelAction::ZoomTime : CanvasWheelAction::ZoomPitch;
    if (shift)
        return CanvasWheelAction::ScrollHorizontally;
    return CanvasWheelAction::PassOn;
}

double canvasWheelDelta(QPoint pixelDelta, QPoint angleDelta)
{
    QPointF delta;
    if (!pixelDelta.isNull())
        delta = QPointF(pixelDelta);
    else
        delta = QPointF(angleDelta) / kWheelNotch * kPointsPerNotch;
    // On a tie the vertical amount is taken. The sign survives, so an angle delta of (0, -120)
    // gives -10.
    return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
}

double canvasWheelZoomFactor(double delta)
{
    // As a power, opposite turns cancel out, and several small turns zoom as far as one large one
    // of the same total.
    return std::pow(kZoomBase, kZoomExponentPerPoint * delta);
}

// `pointerX` is a canvas coordinate, and subtracting `originX` gives its place in the viewport.
// With the pointer at 700, the origin at 400 and the anchor moved to 480, the new origin is 180.
double timeZoomOriginX(int64_t anchorTick, double newPixelsPerTick, double pointerX, double originX)
{
    const double anchorX = newPixelsPerTick * static_cast<double>(std::max<int64_t>(anchorTick, 0));
    return std::max(0.0, anchorX - (pointerX - originX));
}

double pitchZoomOriginY(double anchorRowTop, double pointerY, double originY)
{
    return std::max(0.0, anchorRowTop - (pointerY - originY));
}

std::optional<QPointF> zoomCanvasAbout(PianoRollViewModel &model, double timeFactor, double pitchFactor,
                                       QPointF pointer, QPointF origin)
{
    // std::clamp would let a NaN through to the model.
    if (!std::isfinite(timeFactor) || !std::isfinite(pitchFactor))
        return std::nullopt;
    // Both anchors must be read before the setters below run, while the pointer's coordinates
    // still match the model's scale.
    const int64_t anchorTick = saturatingDoubleToInt64(pointer.x() / model.pixelsPerTick());
    const int64_t anchorPitch = model.pitch(pointer.y());
    const double pixelsPerBeat =
        std::clamp(model.pixelsPerBeat() * timeFactor, kMinCanvasPixelsPerBeat, kMaxCanvasPixelsPerBeat);
    const double noteHeight =
        std::clamp(model.noteHeight() * pitchFactor, kMinCanvasNoteHeight, kMaxCanvasNoteHeight);
    // The factor test keeps a zoom of one axis from pulling the other into its limits. The second
    // test catches a scale already at its limit, where the view must not move.
    const bool timeChanged = timeFactor != 1.0 && pixelsPerBeat != model.pixelsPerBeat();
    const bool pitchChanged = pitchFactor != 1.0 && noteHeight != model.noteHeight();
    if (!timeChanged && !pitchChanged)
        return std::nullopt;
    QPointF target = origin;
    if (timeChanged) {
        model.setPixelsPerBeat(pixelsPerBeat);
        // Reads the scale back after the setter, since the origin has to fit the new one; the row
        // top below follows the same order.
        target.setX(timeZoomOriginX(anchorTick, model.pixelsPerTick(), pointer.x(), origin.x()));
    }
    if (pitchChanged) {
        model.setNoteHeight(noteHeight);
        target.setY(pitchZoomOriginY(model.y(anchorPitch), pointer.y(), origin.y()));
    }
    return target;
}

double horizontalWheelOriginX(double originX, double delta, double canvasWidth, double visibleWidth)
{
    // A positive delta moves towards the start. A canvas narrower than the visible width has an
    // upper limit of 0, so it stays at the left edge.
    return std::min(std::max(0.0, originX - delta), std::max(0.0, canvasWidth - visibleWidth));
}

QPoint toolPickerOrigin(QPoint screenPoint, int index)
{
    // Tool 2 has its centre at 42 + 4 + 10 = 56, so a pointer at (500, 300) puts the panel at
    // (444, 287).
    const int centre = index * kToolPickerButtonStep + kToolPickerInset + kToolPickerButtonWidth / 2;
    return {screenPoint.x() - centre, screenPoint.y() - kToolPickerHeight / 2};
}

} // namespace orvel
