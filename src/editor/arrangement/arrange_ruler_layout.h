#pragma once

#include "editor/arrangement/arrange_x_mapping.h"
#include "model/time_signature_event.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace orvel {

// What the arrangement ruler draws across its width: the bars with their
// numbers and beat ticks, the loop band and the playhead. x = 0 is the
// arrangement viewport's left edge.
class ArrangeRulerLayout
{
public:
    struct Input
    {
        double width = 0.0;
        ArrangeXMapping mapping{32.0 / 480.0, 0.0};
        QList<TimeSignatureEvent> timeSignatures;
        int64_t ppq = 480;
        int64_t playheadTick = 0;
        int64_t loopStartTick = 0;
        int64_t loopEndTick = 0;
        bool loopEnabled = false;
    };

    struct Bar
    {
        double x = 0.0;      // the bar's start
        double lineX = 0.0;  // floor(x) + 0.5
        int64_t number = 1;  // counted from 1
        bool major = false;  // numbered, with a line from near the top
        QList<double> beatLines;
    };

    struct LoopBand
    {
        double x0 = 0.0;
        double x1 = 0.0;
        double width = 2.0; // at least 2
        bool enabled = false;
    };

    // Bars closer than 40 points are numbered every 2nd, 4th, 8th or 16th.
    static int labelMask(double barWidth);
    static bool isMajor(int64_t number, int mask);

    explicit ArrangeRulerLayout(const Input &input);

    double x(int64_t tick) const;
    int mask() const { return m_mask; }
    const QList<Bar> &bars() const { return m_bars; }
    std::optional<LoopBand> loop() const;
    std::optional<double> playheadX() const;

private:
    Input m_input;
    int m_mask = 0;
    QList<Bar> m_bars;
};

} // namespace orvel
