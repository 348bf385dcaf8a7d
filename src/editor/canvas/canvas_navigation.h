#pragma once
// The keys the piano-roll canvas handles itself, and the arithmetic of its
// wheel and pinch zoom, horizontal wheel scroll and tool-picker placement.
// Modifiers are Qt's: Ctrl stands where other platforms have Command, Meta
// for Control.
#include <QPoint>
#include <QPointF>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>

namespace orvel {

class PianoRollViewModel;

// What a key does on the canvas: nothing (pass it on to the window), delete
// the selection, transpose it, or select every note of the current track.
struct CanvasKeyAction
{
    enum class Kind { PassOn, DeleteSelection, Transpose, SelectAll };
    Kind kind = Kind::PassOn;
    int semitones = 0;
    friend bool operator==(const CanvasKeyAction &, const CanvasKeyAction &) = default;
};
// Backspace and Delete delete; Up and Down transpose by a semitone, an
// octave with Shift, whatever else is held; Ctrl+A selects all.
CanvasKeyAction canvasKeyAction(int key, Qt::KeyboardModifiers modifiers);

// What a wheel turn does: Ctrl or Meta zooms (the time axis with Shift, else
// the pitch axis), Shift alone scrolls horizontally, anything else is left
// to the scroll area.
enum class CanvasWheelAction { PassOn, ZoomPitch, ZoomTime, ScrollHorizontally };
CanvasWheelAction canvasWheelAction(Qt::KeyboardModifiers modifiers);

// The turn's amount in points: the pixel delta when the device gives one,
// else 10 points per wheel notch (120 eighths of a degree). The larger axis wins.
double canvasWheelDelta(QPoint pixelDelta, QPoint angleDelta);
// The zoom factor of a turn of `delta` points: 1.05 per 8 points.
double canvasWheelZoomFactor(double delta);

// Zoom limits.
inline constexpr double kMinCanvasPixelsPerBeat = 8.0;
inline constexpr double kMaxCanvasPixelsPerBeat = 1600.0;
inline constexpr double kMinCanvasNoteHeight = 6.0;
inline constexpr double kMaxCanvasNoteHeight = 48.0;

// The scroll origin that keeps the anchor tick (taken before the zoom) under
// the pointer's viewport x after it; never below 0.
double timeZoomOriginX(int64_t anchorTick, double newPixelsPerTick, double pointerX, double originX);
// The scroll origin that puts the anchor pitch's row top (after the zoom)
// at the pointer's viewport y; never below 0.
double pitchZoomOriginY(double anchorRowTop, double pointerY, double originY);

// Zooms the model about a canvas point: the time axis by `timeFactor`, the
// pitch axis by `pitchFactor` (1 leaves an axis alone), each held to its
// limits and written only when it changes. Returns the scroll origin that
// keeps the point under the pointer, or none when neither axis changed
// (the view then stays where it is). `origin` is the scroll origin before.
std::optional<QPointF> zoomCanvasAbout(PianoRollViewModel &model, double timeFactor, double pitchFactor,
                                       QPointF pointer, QPointF origin);

// The origin after a horizontal wheel scroll of `delta` points, held inside
// the canvas.
double horizontalWheelOriginX(double originX, double delta, double canvasWidth, double visibleWidth);

// The tool picker: four 20 × 18 buttons 21 points apart in a 91 × 26 panel.
inline constexpr int kToolPickerWidth = 91;
inline constexpr int kToolPickerHeight = 26;
inline constexpr int kToolPickerButtonWidth = 20;
inline constexpr int kToolPickerButtonHeight = 18;
inline constexpr int kToolPickerButtonStep = 21;
inline constexpr int kToolPickerInset = 4;
// The panel's top-left corner that centres the button of tool `index` on
// the pointer (screen coordinates).
QPoint toolPickerOrigin(QPoint screenPoint, int index);

} // namespace orvel
