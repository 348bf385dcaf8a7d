/*
 * Ties the parameters view to the shared window machinery: spec() gives the title, identifier and
 * sizes, and the factory passed to m_window makes the view for a given state.
 */
#include "app/ui/settings/parameters_window_controller.h"

#include "app/auxiliary_windows.h"
#include "app/ui/settings/run_sh_parameters_view.h"

namespace orvel {

ParametersWindowController::ParametersWindowController()
    : m_window(spec(), [](AppState &state) { return new RunShParametersView(state); })
{
}

ParametersWindowController &ParametersWindowController::shared()
{
    // Created at the first call and kept from then on, so callers of shared() reach the same
    // window.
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

RunShParametersView *ParametersWindowController::view() const
{
    return m_window.view();
}

} // namespace orvel
