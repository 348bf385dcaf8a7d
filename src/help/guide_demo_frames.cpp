/*
 * Computes what each looping demo shows at one moment in an area of a given size. A clock reading
 * goes through referenceSeconds() and phase() to become t, and frame() hands t to the chosen
 * demo's builder, which fills a new Frame. No animation state is kept between calls, so frames can
 * be asked for in any order. The grid lines, sketch stroke and column count are separate
 * calculations.
 */
#include "help/guide_demo_frames.h"



#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvel::GuideDemoFrames {

namespace {

constexpr double kPi = std::numbers::pi;

// A note block: left edge x0, top y0, width nw, in a row of rowH.
Note note(double x0, double y0, double nw, double rowH,
          StudioColor fill = StudioColor::StudioAccent, double opacity = 1.0)
{
    // A size below 1 is raised to 1 around the same centre, so a tiny area does not shift the
    // note.
    const double width = std::max(nw, 1.0);
    const double height = std::max(0.78 * rowH, 1.0);
    const QPointF centre(x0 + nw / 2, y0 + 0.39 * rowH);
    return {QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height), fill, opacity};
}

Frame pencil(double t, double w, double rowH)
{
    Frame f;
    f.backdrop = true;
    // At t = 0.5 the pencil is at 0.5 w, so the notes at 0.14 and 0.42 are there and the one at
    // 0.70 is not yet.
    const double x = w * (0.1 + 0.8 * ease(t));
    for (double left : {0.14, 0.42, 0.70})
        if (x >= left * w)
            f.notes.append(note(left * w, 2 * rowH, 0.16 * w, rowH));
    f.icon = QStringLiteral("pencil");
    f.iconCentre = QPointF(x, 2.4 * rowH);
    return f;
}

Frame arrow(double t, double w, double rowH)
{
    Frame f;
    f.backdrop = true;
    // The drag ends at t = 1 / 1.4, about 0.71, and the note then rests until the loop restarts.
    const double e = ease(std::min(1.4 * t, 1.0));
    const double left = w * (0.15 + 0.42 * e);
    const double top = rowH * (3 - 2 * e);
    f.notes.append(note(left, top, 0.18 * w, rowH));
    f.icon = QStringLiteral("hand.point.up.left.fill");
    f.iconCentre = QPointF(left + 0.55 * 0.18 * w, top + 0.45 * rowH);
    return f;
}

Frame resize(double t, double w, double rowH)
{
    Frame f;
    f.backdrop = true;
    // Both branches give 0.64 w at t = 0.6, so the edge stops without a jump.
    const double width = t < 0.6 ? w * (0.12 + 0.52 * ease(t / 0.6)) : 0.64 * w;
    f.notes.append(note(0.12 * w, 2 * rowH, width, rowH));
    f.icon = QStringLiteral("arrow.left.and.right");
    f.iconCentre = QPointF(0.12 * w + width, 2.4 * rowH);
    return f;
}

Frame eraser(double t, double w, double rowH)
{
    Frame f;
    f.backdrop = true;
    const double x = w * (0.1 + 0.8 * ease(t));
    for (double left : {0.15, 0.42, 0.69}) {
        // A note vanishes when the eraser reaches its middle, 0.08 w being half its width; it
        // stays in the list at opacity 0.
        const double opacity = x < (left + 0.08) * w ? 1.0 : 0.0;
        f.notes.append(note(left * w, 2 * rowH, 0.16 * w, rowH, StudioColor::StudioDanger, opacity));
    }
    f.icon = QStringLiteral("eraser.fill");
    f.iconCentre = QPointF(x, 2.4 * rowH);
    return f;
}

Frame scissors(double t, double w, double rowH)
{
    Frame f;
    f.backdrop = true;
    const double c = 0.47 * w;
    if (t < 0.55) {
        f.notes.append(note(0.22 * w, 2 * rowH, 0.5 * w, rowH));
    } else {
        // The halves keep the whole note's outer edges, 0.22 w and 0.72 w, and leave a gap of 6 at
        // the cut.
        f.notes.append(note(0.22 * w, 2 * rowH, 0.25 * w - 3, rowH));
        f.notes.append(note(c + 3, 2 * rowH, 0.25 * w - 3, rowH));
    }
    f.cut = CutLine{QLineF(c, 2 * rowH - 4, c, 2 * rowH + 0.82 * rowH),
                    (t > 0.45 && t < 0.65) ? 0.85 : 0.18};
    f.icon = QStringLiteral("scissors");
    f.iconCentre = QPointF(c, 1.68 * rowH);
    return f;
}

Frame f0Brush(double t, double w, double h)
{
    Frame f;
    const double mid = h / 2;
    const double span = std::max(w - 12, 1.0);
    const double b = 6 + span * ease(t);
    // One and a half waves over the span; the minus sign makes the curve rise first, as y grows
    // downwards.
    const auto y = [&](double x) { return mid + 0.28 * h * std::sin(-3 * kPi * (x - 6) / span); };
    f.midLine = mid;
    // The first point is the curve's start, (6, mid).
    for (double x = 6; x <= b; x += 2)
        f.curve.append(QPointF(x, y(x)));
    f.icon = QStringLiteral("paintbrush.pointed.fill");
    f.iconCentre = QPointF(b, y(b));
    return f;
}

} // namespace

double ease(double u)
{
    return (1 - std::cos(kPi * u)) / 2;
}

double referenceSeconds(const QDateTime &now)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(now)) / 1000.0;
}

double phase(double seconds, double period)
{
    double t = std::fmod(seconds, period) / period;
    // fmod keeps the sign of seconds: -1 with period 4 gives -0.25, which wraps to 0.75.
    if (t < 0)
        t += 1;
    // Adding 1 to a tiny negative t can round to exactly 1, outside the range.
    return t >= 1 ? 0 : t;
}

Frame frame(Demo demo, double t, double w, double h)
{
    const double rowH = h / kBackdropRows;
    switch (demo) {
    case Demo::Pencil:
        return pencil(t, w, rowH);
    case Demo::Arrow:
        return arrow(t, w, rowH);
    case Demo::Resize:
        return resize(t, w, rowH);
    case Demo::Eraser:
        return eraser(t, w, rowH);
    case Demo::Scissors:
        return scissors(t, w, rowH);
    case Demo::F0Brush:
        return f0Brush(t, w, h);
    }
    return {};
}

QList<QLineF> backdropLines(int rows, int cols, double w, double h)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    QList<QLineF> lines;
    for (int i = 0; i <= rows; ++i)
        lines.append(QLineF(0, i * h / rows, w, i * h / rows));
    for (int j = 0; j <= cols; ++j)
        lines.append(QLineF(j * w / cols, 0, j * w / cols, h));
    return lines;
}

QList<QPointF> sketchPoints(double w, double h)
{
    const double mid = h / 2;
    QList<QPointF> points;
    const double split = 0.55 * w;
    // The wave's first point is the stroke's start, (6, mid).
    if (split < 6) {
        points.append(QPointF(6, mid));
    } else {
        const double span = std::max(split - 6, 1.0);
        for (double x = 6; x <= split; x += 2)
            points.append(QPointF(x, mid - 0.26 * h * std::sin(4 * kPi * (x - 6) / span)));
    }
    points.append(QPointF(w - 6, mid - 0.05 * h));
    return points;
}

int demoColumns(double width)
{
    // n tiles need 250 n + 14 (n - 1) = 264 n - 14, so width 514 gives 2 columns and 513 gives 1.
    return std::max(1, int(std::floor((width + 14) / 264)));
}

} // namespace orvel::GuideDemoFrames
