#include "support/window_input.h"

#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "editor/canvas/canvas_gesture_geometry.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "support/bench_windows.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace orvel::bench {

void rollKey(BenchWindows &windows, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Delivered as the window system delivers a key, press and release,
    // each in a turn of its own. QTest's click on the window would also run
    // the event loop after each (and after the modifiers' own presses), and
    // so count the paints and whatever else the edit posts into the key's
    // turn, which a user's key press never does.
    QWindow *window = windows.rollPanel()->windowHandle();
    const char ascii = QTest::keyToAscii(key);
    const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text);
}

std::optional<NoteEvent> noteInView(BenchWindows &windows, int nth)
{
    PianoRollViewModel &model = windows.model();
    PianoRollCanvasView *canvas = windows.canvas();
    const QRectF view(canvas->origin(), QSizeF(canvas->size()));
    // Far enough from every edge that a drag of a few cells stays out of
    // the bands where it would scroll the view.
    const QRectF middle(view.left() + view.width() / 3, view.top() + view.height() / 5, view.width() / 3,
                        view.height() * 3 / 5);
    for (const NoteEvent &note : model.currentTrack().notes) {
        if (middle.contains(canvasNoteRect(model, note)) && nth-- == 0)
            return note;
    }
    return std::nullopt;
}

std::optional<NoteEvent> currentTrackNote(BenchWindows &windows, const QUuid &id)
{
    for (const NoteEvent &note : windows.model().currentTrack().notes)
        if (note.id == id)
            return note;
    return std::nullopt;
}

QPointF noteBodyPoint(BenchWindows &windows, const NoteEvent &note)
{
    const QRectF rect = windows.canvas()->toViewport(canvasNoteRect(windows.model(), note));
    return {rect.left() + 3.0, rect.center().y()};
}

QPointF noteEndPoint(BenchWindows &windows, const NoteEvent &note)
{
    const QRectF rect = windows.canvas()->toViewport(canvasNoteRect(windows.model(), note));
    return {rect.right() - 1.0, rect.center().y()};
}

double rowHeight(BenchWindows &windows)
{
    return windows.model().noteHeight();
}

double sixteenthWidth(BenchWindows &windows)
{
    PianoRollViewModel &model = windows.model();
    return model.pixelsPerTick() * double(model.document().ppq) / 4.0;
}

void press(QWidget *widget, QPointF at, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, at.toPoint());
}

void moveTo(QWidget *widget, QPointF at)
{
    QTest::mouseMove(widget, at.toPoint());
}

void release(QWidget *widget, QPointF at)
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

void click(QWidget *widget, QPointF at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

void click(QWidget *widget)
{
    click(widget, QRectF(widget->rect()).center());
}

void wheel(QWidget *widget, QPointF at, int notches, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace orvel::bench
