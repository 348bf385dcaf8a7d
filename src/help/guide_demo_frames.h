#pragma once

#include "base/studio_palette.h"

#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

// The guide's looping demos as pure arithmetic: each frame is a function of
// the phase t (0 ≤ t < 1) and the size w × h of the animation area, so the
// tiles only paint what these give.
namespace GuideDemoFrames {

enum class Demo { Pencil, Arrow, Resize, Eraser, Scissors, F0Brush };

struct Note {
    QRectF rect; // at least 1 × 1
    StudioColor fill = StudioColor::StudioAccent;
    double opacity = 1.0;
};

struct CutLine {
    QLineF line;
    double opacity = 0;
};

struct Frame {
    bool backdrop = false; // the 5 × 8 grid behind everything
    QList<Note> notes;
    std::optional<CutLine> cut;
    QString icon;
    QPointF iconCentre;
    // F0 brush: the dashed mid line's height and the drawn curve.
    std::optional<double> midLine;
    QList<QPointF> curve;
};

inline constexpr double kPeriod = 4.0;
inline constexpr int kBackdropRows = 5;
inline constexpr int kBackdropCols = 8;

// (1 − cos πu) / 2.
double ease(double u);

// Seconds since 2001-01-01 00:00 UTC, the clock every tile reads.
double referenceSeconds(const QDateTime &now);
// fmod(seconds, period) / period, in [0, 1).
double phase(double seconds, double period = kPeriod);

Frame frame(Demo demo, double t, double w, double h);

// The grid's lines: rows + 1 horizontal, then cols + 1 vertical.
QList<QLineF> backdropLines(int rows, int cols, double w, double h);

// The pitch sketch's stroke through its points, for an area w × h.
QList<QPointF> sketchPoints(double w, double h);

// Columns of the tool demos' grid for a width (tiles at least 250 wide,
// 14 apart).
int demoColumns(double width);

} // namespace GuideDemoFrames

} // namespace orvel
