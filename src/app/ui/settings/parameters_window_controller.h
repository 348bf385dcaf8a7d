#pragma once

#include "app/ui/shell/state_window_controller.h"

namespace orvel {

class AppState;
class RunShParametersView;

// The synthesis parameters window ("パラメータ…"), one at most, beside the
// editor.
class ParametersWindowController {
  public:
    ParametersWindowController();
    static ParametersWindowController &shared();
    static AuxiliaryWindowController::Spec spec();

    void show(AppState &state) { m_window.show(state); }
    QWidget *window() const { return m_window.window(); }
    RunShParametersView *view() const;

  private:
    StateWindowController<RunShParametersView> m_window;
};

} // namespace orvel
