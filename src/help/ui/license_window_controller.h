#pragma once

#include "app/ui/shell/auxiliary_window_controller.h"

namespace orvel {

// The terms window: the summary of NEUTRINO's terms in a window of its own,
// opened from the NEUTRINO menu and the About window. A second show brings
// the open window forward; closing it forgets it.
class LicenseWindowController {
  public:
    static LicenseWindowController &shared();

    LicenseWindowController();

    void show();
    QWidget *window() const { return m_controller.window(); }

    static AuxiliaryWindowController::Spec spec();

  private:
    AuxiliaryWindowController m_controller;
};

} // namespace orvel
