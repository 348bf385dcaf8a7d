#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The texts a running synthesis is shown with, in the interface language:
// the remaining time, the percentage and the take player's time readout.
struct SynthesisProgressText {
    // "計算中..." without an estimate, else the whole seconds left
    // ("残り約 %d秒" under a minute, "残り約 %d分 %d秒" from one minute on,
    // no hours); "完了" once the run has completed. An estimate that is not
    // a finite number counts as none, a negative one as 0.
    static QString remaining(std::optional<double> eta, bool completed = false);

    // The overlay's whole percentage ("%.0f%%") and the log window's one with
    // a tenth ("%.1f%%"). A value above 100 is shown as it is.
    static QString wholePercent(double progress);
    static QString tenthPercent(double progress);

    // Minutes and two-digit seconds ("%d:%02d"), the fraction dropped; a
    // negative or non-finite time reads "0:00".
    static QString clock(double seconds);
    // "current/duration" without spaces.
    static QString readout(double currentSeconds, double durationSeconds);
};

} // namespace orvel
