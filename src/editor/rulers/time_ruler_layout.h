#pragma once

#include "editor/rulers/bar_boundary.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

class PianoRollViewModel;
struct TempoEvent;

// What the time ruler draws and where, for one width and scroll offset. The
// ruler's bands: the tempo lane (y 0...12), bar numbers (text top at 16),
// signature labels (26), bar lines from 12 down, beat lines over the lower
// 45 %, the loop bar along the bottom and the playhead triangle.
struct TimeRulerLayout
{
    static constexpr double kTempoLaneHeight = 12.0;
    static constexpr double kTempoMarkerReach = 10.0;

    double pixelsPerTick = 0.15;
    double scrollX = 0.0;
    double width = 0.0;
    double height = 38.0;

    static TimeRulerLayout of(const PianoRollViewModel &model, double scrollX, double width, double height);

    double x(int64_t tick) const { return static_cast<double>(tick) * pixelsPerTick - scrollX; }
    // The tick under a pointer x: never negative, never snapped.
    int64_t tickAt(double pointerX) const;

    // Bars get a number every `step` bars (and bar 1 always) so the numbers
    // never crowd: from the width in points of one bar.
    static int64_t labelStep(double barWidth);

    struct Bar
    {
        double x = 0.0;
        int64_t number = 1;            // from 1
        bool numbered = false;
        bool major = false;            // a full-strength line
        std::optional<QString> signatureLabel; // "3/4" where a signature starts, never at tick 0
        QList<double> beatXs;          // inside the view only
    };
    // The bars within 30 points of the view, with their labels and lines.
    QList<Bar> visibleBars(const PianoRollViewModel &model) const;

    struct TempoMark
    {
        double x = 0.0;
        QString label; // the whole BPM
    };
    // Tempo markers within 40 points of the view.
    QList<TempoMark> visibleTempoMarks(const QList<TempoEvent> &tempoMap) const;

    // The first tempo event (in list order) within 10 points of the pointer x.
    std::optional<TempoEvent> tempoMarkerAt(const QList<TempoEvent> &tempoMap, double pointerX) const;

    // The loop band between two x positions and whether its label pill fits:
    // the pill is drawn only when narrower than the range less 2 points.
    static bool loopLabelFits(double xs, double xe, double labelWidth);
};

} // namespace orvel
