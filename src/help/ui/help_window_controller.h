#pragma once

#include "app/ui/shell/auxiliary_window_controller.h"

namespace orvel {

// The user guide's window: 1160 × 860, at least 820 × 540, no minimise
// button, its title in the interface language. A second show brings the
// open window forward; closing it forgets it, so the next show starts at
// the top of a fresh page.
class HelpWindowController {
  public:
    static HelpWindowController &shared();

    HelpWindowController();

    void show();
    QWidget *window() const { return m_controller.window(); }

    static AuxiliaryWindowController::Spec spec();

  private:
    AuxiliaryWindowController m_controller;
};

} // namespace orvel
