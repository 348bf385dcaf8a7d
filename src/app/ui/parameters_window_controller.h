#pragma once

#include "app/ui/auxiliary_window_controller.h"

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

    void show(AppState &state);
    QWidget *window() const { return m_window.window(); }
    RunShParametersView *view() const;

  private:
    AuxiliaryWindowController m_window;
    AppState *m_state = nullptr;
};

} // namespace orvel
