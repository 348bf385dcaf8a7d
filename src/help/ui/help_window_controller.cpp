/*
 * Describes the guide's window in spec() and hands it, with a callback that builds the page, to an
 * AuxiliaryWindowController, which show() and window() forward to.
 */
#include "help/ui/help_window_controller.h"

#include "help/ui/orvel_help_view.h"

namespace orvel {

HelpWindowController &HelpWindowController::shared()
{
    static HelpWindowController controller;
    return controller;
}

AuxiliaryWindowController::Spec HelpWindowController::spec()
{
    AuxiliaryWindowController::Spec spec;
    spec.titleKey = QStringLiteral("Orvel ユーザーガイド");
    spec.titleFollowsLanguage = true;
    spec.identifier = QStringLiteral("userGuide");
    spec.contentSize = QSize(1160, 860);
    spec.minimumSize = QSize(OrvelHelpView::kMinimumWidth, OrvelHelpView::kMinimumHeight);
    spec.minimisable = false;
    spec.resizable = true;
    return spec;
}

HelpWindowController::HelpWindowController()
    : m_controller(spec(), [this]() -> QWidget * {
          // The window is looked up when the page asks to close, not when it is built; with none
          // open, nothing happens.
          return new OrvelHelpView([this] {
              if (QWidget *open = m_controller.window())
                  open->close();
          });
      })
{
}

void HelpWindowController::show()
{
    m_controller.show();
}

} // namespace orvel
