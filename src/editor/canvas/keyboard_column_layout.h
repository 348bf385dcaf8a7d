#pragma once

#include "model/scale_assist.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace orvel {

// The piano keys beside the canvas rows: one key per row, at the row's
// height and scrolled with the canvas. Which rows are visible, how each key
// is coloured and labelled, and which pitch a pointer y plays.
struct KeyboardColumnLayout
{
    enum class Kind {
        Held,       // held on the MIDI keyboard or pressed with the mouse
        OutOfScale, // outside the scale assist's scale
        Root,       // the scale's root
        Plain,
    };

    double noteHeight = 14.0;
    double scrollOffsetY = 0.0;
    ScaleAssist scaleAssist;
    // The pitches of the rows, top to bottom, while the canvas shows only
    // the scale's pitches; none: all 128, 127 at the top.
    std::optional<QList<int>> collapsedRows;

    struct Row
    {
        int pitch = 0;
        double y = 0.0;
        bool black = false;
        Kind kind = Kind::Plain;
        QString label; // empty: none
        bool boldLabel = false; // a root name, drawn in the accent colour
    };

    QList<int> displayedPitches() const;
    // The rows that meet 0...height, with `highlighted` drawn as held.
    QList<Row> visibleRows(double height, const QSet<int> &highlighted) const;
    // A white key spans the column; a black one its right 62 %, by the canvas.
    static QRectF keyRect(const Row &row, double width, double noteHeight);
    // Labels need rows of 10 points; their size is noteHeight − 2, at most 9.
    std::optional<double> labelPointSize() const;

    // The pitch a pointer y plays: clamped to the rows, snapped to the scale
    // in lock mode (collapsed rows are already scale pitches).
    int pitchAt(double y) const;

    static bool isBlack(int pitch);
    // "C♯4": the key name of a pitch with its octave.
    static QString keyName(int pitch);
};

} // namespace orvel
