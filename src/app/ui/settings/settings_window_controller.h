#pragma once

#include "app/ui/shell/auxiliary_window_controller.h"
#include "app/ui/settings/neutrino_settings_view.h"

#include <functional>

namespace orvel {

class AppState;

// The settings window, one at most: "設定…", "NEUTRINOフォルダを設定..." and
// the views that send the user to the settings all open it through
// shared(). The home panel goes away first. The window is sized for the
// screen when it is made and its title follows the interface language.
class SettingsWindowController {
  public:
    using ServicesFactory = std::function<NEUTRINOSettingsView::Services()>;

    explicit SettingsWindowController(ServicesFactory services = {});
    static SettingsWindowController &shared();
    static AuxiliaryWindowController::Spec spec();

    // The state is used only when the window is made.
    void show(AppState &state);
    QWidget *window() const;
    NEUTRINOSettingsView *view() const;

  private:
    std::unique_ptr<AuxiliaryWindowController> m_window;
    AppState *m_state = nullptr;
    ServicesFactory m_services;
};

} // namespace orvel
