#pragma once

#include <QString>

namespace orvel {

// Texts of the editor's transport row that depend on the song's state.
struct TransportBarTexts
{
    // The loop capsule: "2小節 / 4.0秒"; bars within 0.05 of a whole number
    // are written whole, others with one decimal.
    static QString loopLengthText(double bars, double seconds);

    // The undo and redo buttons' help, by whether there is a step to take.
    static QString undoTooltip(bool canUndo);
    static QString redoTooltip(bool canRedo);

    // Steps performed for a request of `requested` from the history: at
    // least one, so a stray 0 still acts like a click.
    static int stepCount(int requested) { return requested < 1 ? 1 : requested; }
};

} // namespace orvel
