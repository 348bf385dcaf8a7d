/*
 * Opens the synthesis parameters window and finds the view inside it. The content callback reads
 * m_state when it runs, so show() stores the state before it asks m_window to show.
 */
#include "app/ui/parameters_window_controller.h"

#include "app/auxiliary_windows.h"
#include "app/ui/run_sh_parameters_view.h"

namespace orvel {

ParametersWindowController::ParametersWindowController()
    : m_window(spec(), [this]() -> QWidget * {
          return m_state ? new RunShParametersView(*m_state) : new QWidget;
      })
{
}

ParametersWindowController &ParametersWindowController::shared()
{
    static ParametersWindowController controller;
    return controller;
}

AuxiliaryWindowController::Spec ParametersWindowController::spec()
{
    AuxiliaryWindowController::Spec spec;
    spec.titleKey = QStringLiteral("合成パラメータ");
    spec.identifier = QString::fromLatin1(AuxiliaryWindows::kParametersIdentifier);
    spec.contentSize = {760, 780};
    spec.minimumSize = {560, 420};
    return spec;
}

void ParametersWindowController::show(AppState &state)
{
    // While a window exists the stored state stays, even if another one is passed.
    if (!m_window.window())
        m_state = &state;
    m_window.show();
}

RunShParametersView *ParametersWindowController::view() const
{
    // Null without a window, and also when it holds the plain widget made without a state.
    QWidget *w = m_window.window();
    return w ? w->findChild<RunShParametersView *>() : nullptr;
}

} // namespace orvel
