#pragma once

#include "editor/cleanup/cleanup_run_scheduler.h"

#include <QPointer>
#include <QRect>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace orvel {

class CleanupPolicyStore;
class CleanupSheetView;
class PianoRollViewModel;

// The clean-up window: one ordinary window, made on the first show and kept
// for the rest of the run of the program. Each show puts a fresh sheet in it
// (the previous one, with its options and report, goes) and brings it
// forward where the user left it; closing only hides it.
class CleanupWindowController {
  public:
    // Brings the piano roll to the note, or to the tick when the note is gone.
    using Reveal = std::function<void(const QUuid &noteID, int64_t tick, PianoRollViewModel &model)>;

    static constexpr int kWidth = 560;
    static constexpr int kHeight = 520;

    // An empty run function runs the clean-up; no policy store means the
    // application's.
    explicit CleanupWindowController(CleanupRunScheduler::RunFunction run = {},
                                     CleanupPolicyStore *policies = nullptr);
    ~CleanupWindowController();

    static CleanupWindowController &shared();

    // Jumps from the report's rows go here; nothing happens without one.
    void setReveal(Reveal reveal);

    void show(PianoRollViewModel &model);
    // Hides the window; the next show brings it back.
    void close();

    // Null before the first show.
    QWidget *window() const { return m_window; }
    CleanupSheetView *sheet() const;
    CleanupRunScheduler &scheduler() { return m_scheduler; }

    // The first placement's left edge: 80 right of the middle of the
    // screen's free area, but keeping the right edge 24 inside it.
    static int firstX(const QRect &available, int windowWidth);

  private:
    void makeWindow();

    CleanupRunScheduler m_scheduler;
    CleanupPolicyStore *m_policies;
    Reveal m_reveal;
    QPointer<QWidget> m_window;
    QPointer<CleanupSheetView> m_sheet;
};

} // namespace orvel
