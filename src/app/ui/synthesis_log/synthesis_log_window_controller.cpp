/*
 * Supplies the synthesis log window's title, identifier, sizes and content to the general
 * controller that makes and shows it.
 */
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"

#include "app/auxiliary_windows.h"
#include "app/ui/synthesis_log/synthesis_log_view.h"

namespace orvel {

// The factory reads m_schedule through this only when show() makes a window, so m_window may be
// initialised before it. Each new view gets its own copy.
SynthesisLogWindowController::SynthesisLogWindowController(SynthesisLogPanel::Scheduler schedule)
    : m_window(spec(),
               [this](AppState &state) { return new SynthesisLogView(state, nullptr, m_schedule); }),
      m_schedule(std::move(schedule))
{
}

SynthesisLogWindowController &SynthesisLogWindowController::shared()
{
    static SynthesisLogWindowController controller;
    return controller;
}

AuxiliaryWindowController::Spec SynthesisLogWindowController::spec()
{
    AuxiliaryWindowController::Spec spec;
    spec.titleKey = QStringLiteral("合成の記録");
    spec.identifier = QString::fromLatin1(AuxiliaryWindows::kSynthesisLogIdentifier);
    spec.contentSize = {760, 620};
    spec.minimumSize = {480, 360};
    return spec;
}

SynthesisLogView *SynthesisLogWindowController::view() const
{
    return m_window.view();
}

} // namespace orvel
