#pragma once

#include "editor/synthesis_results/synthesis_change_counter.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace orvel {

class PianoRollViewModel;

// Whether the editor shows the warning that the pitch curve no longer fits
// the notes, with its counts and texts. Shown while no synthesis runs and
// either a pitch curve exists and some note changed or went since the last
// synthesis, or the edited curve ends before the audio does.
//
// The state is worked out again once per event-loop turn after the song,
// the curves, the audio or the reference notes change (and when the owner
// reports a synthesis starting or ending), never while painting; changed()
// follows a recomputation that changed something. Main thread only.
class F0StaleBannerModel : public QObject {
    Q_OBJECT

  public:
    struct State {
        bool visible = false;
        int64_t staleCount = 0;
        double gapSeconds = 0.0;
        friend bool operator==(const State &, const State &) = default;
    };

    // Gaps up to this many seconds are not reported.
    static constexpr double kGapThresholdSeconds = 0.5;

    explicit F0StaleBannerModel(PianoRollViewModel &model, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    void setSynthesizing(bool synthesizing);
    // Works the state out now (also cancels nothing: a scheduled turn still runs).
    void recompute();

    static State evaluate(PianoRollViewModel &model, bool synthesizing,
                          SynthesisChangeCounter &counter);
    static QString title(int64_t staleCount, double gapSeconds);
    static QString detail(int64_t staleCount, double gapSeconds);

  Q_SIGNALS:
    void changed();

  private:
    void schedule();

    PianoRollViewModel &m_model;
    SynthesisChangeCounter m_counter;
    State m_state;
    bool m_synthesizing = false;
    bool m_scheduled = false;
};

} // namespace orvel
