#pragma once

#include "synthesis/ui/quick_synth_overlay.h"

#include <QObject>

#include <functional>

namespace orvel {

class AppState;

// Keeps a synthesis overlay in step with the application state: the run's
// progress, stage, time left and stall message, and the last take. Its
// cancel calls the running synthesis's cancel, its close hides the mini
// player, and its log button (only when `showLog` is given) calls showLog.
class QuickSynthOverlayBinding : public QObject {
    Q_OBJECT

  public:
    QuickSynthOverlayBinding(AppState &state, QuickSynthOverlay &overlay,
                             std::function<void()> showLog = {});

    static QuickSynthOverlay::State stateFrom(AppState &state, std::function<void()> showLog);

  private:
    void rebuild();

    AppState &m_state;
    QuickSynthOverlay &m_overlay;
    std::function<void()> m_showLog;
};

} // namespace orvel
