#pragma once

// Input to the bench's windows as a user gives it: keys through the window
// system's path (Qt's shortcut map, the menus' key relay, the editor's key
// filter, the focused view), and mouse and wheel events on the widget under
// the pointer, sent as the window system delivers them.

#include "model/note_event.h"

#include <QPointF>
#include <qnamespace.h>

#include <optional>

class QWidget;

namespace orvel::bench {

class BenchWindows;

// A key pressed and released in the piano roll's window.
void rollKey(BenchWindows &windows, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The `nth` note of the current track that lies in the middle of the
// canvas's view (its middle third across, three fifths down), counted from
// the first such; none when there is none.
std::optional<NoteEvent> noteInView(BenchWindows &windows, int nth = 0);
// The current track's note of that id, as it is now.
std::optional<NoteEvent> currentTrackNote(BenchWindows &windows, const QUuid &id);
// Where a note lies on the canvas's viewport: its body a little in from
// its left edge, or inside its resize strip at the right edge.
QPointF noteBodyPoint(BenchWindows &windows, const NoteEvent &note);
QPointF noteEndPoint(BenchWindows &windows, const NoteEvent &note);

// The canvas's row height and the width of a sixteenth note on it.
double rowHeight(BenchWindows &windows);
double sixteenthWidth(BenchWindows &windows);

// One mouse event on a widget at a point of its own; the held button is
// the left one from press to release.
void press(QWidget *widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void moveTo(QWidget *widget, QPointF at);
void release(QWidget *widget, QPointF at);
void click(QWidget *widget, QPointF at);
void click(QWidget *widget);
// One notch of the wheel (120 eighths of a degree) on a widget.
void wheel(QWidget *widget, QPointF at, int notches, Qt::KeyboardModifiers modifiers);

} // namespace orvel::bench
