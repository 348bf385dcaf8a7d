#pragma once

#include "app/ui/shell/auxiliary_window_controller.h"

#include <functional>
#include <utility>

namespace orvel {

class AppState;

// An auxiliary window whose content works on the application state: the
// show that makes the window names the state, and the content keeps it
// until the window is closed; a show while it is open only brings it
// forward.
template <typename View> class StateWindowController {
  public:
    using ContentFactory = std::function<View *(AppState &state)>;

    StateWindowController(AuxiliaryWindowController::Spec spec, ContentFactory content)
        : m_window(std::move(spec), [this, content = std::move(content)]() -> QWidget * {
              if (!m_state)
                  return new QWidget;
              return content(*m_state);
          })
    {
    }
    // The window's factory refers back to this object.
    StateWindowController(const StateWindowController &) = delete;
    StateWindowController &operator=(const StateWindowController &) = delete;

    void show(AppState &state)
    {
        if (!m_window.window())
            m_state = &state;
        m_window.show();
    }
    QWidget *window() const { return m_window.window(); }
    View *view() const { return m_window.content<View>(); }

  private:
    AuxiliaryWindowController m_window;
    AppState *m_state = nullptr;
};

} // namespace orvel
