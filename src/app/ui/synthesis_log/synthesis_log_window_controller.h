#pragma once

#include "app/ui/shell/state_window_controller.h"
#include "synthesis/ui/synthesis_log_panel.h"

namespace orvel {

class AppState;
class SynthesisLogView;

// The synthesis log window, one at most: the Mix Down menu, the editor and
// the synthesis overlay all open it through shared(). A show while it is
// open brings it forward; closing it forgets it, so the next show makes it
// afresh, centred at its first size with nothing lit or copied.
class SynthesisLogWindowController {
  public:
    explicit SynthesisLogWindowController(SynthesisLogPanel::Scheduler schedule = {});

    static SynthesisLogWindowController &shared();
    static AuxiliaryWindowController::Spec spec();

    // The state is used only when the window is made.
    void show(AppState &state) { m_window.show(state); }
    QWidget *window() const { return m_window.window(); }
    SynthesisLogView *view() const;

  private:
    StateWindowController<SynthesisLogView> m_window;
    SynthesisLogPanel::Scheduler m_schedule;
};

} // namespace orvel
