/*
 * Builds Qt events on the stack and delivers them with sendEvent, so the widget has handled each
 * one by the time the helper returns and a test can check the result on the next line. The mouse
 * helpers all end in mouse(), which fills in the button state Qt would report.
 */
#pragma once
// Shared set-up of the piano-roll side-view tests: real mouse and key events
// sent to a widget, and the canvas fixture's model and look.
#include "editor/ui/canvas/canvas_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace orvel::test {

class SideViewFixture : public CanvasFixture
{
protected:
    static void mouse(QWidget &widget, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // `buttons` is what is held after the event: none on a release, while a move reports the
        // held button here and NoButton as its cause.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, widget.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                          buttons, modifiers);
        QApplication::sendEvent(&widget, &event);
    }
    static void press(QWidget &w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier,
                      Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(w, QEvent::MouseButtonPress, p, b, m);
    }
    static void move(QWidget &w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(w, QEvent::MouseMove, p, Qt::LeftButton, m);
    }
    static void release(QWidget &w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, m);
    }
    static void drag(QWidget &w, QPointF from, QPointF to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(w, from, m);
        // A stop halfway gives the widget two moves: 80 to 400 passes through 240.
        move(w, (from + to) / 2, m);
        move(w, to, m);
        release(w, to, m);
    }
    static void key(QWidget &w, int key, bool autoRepeat = false)
    {
        // Only the press is sent, with empty text, so a widget has just the key code to go by.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&w, &down);
    }
};

} // namespace orvel::test
