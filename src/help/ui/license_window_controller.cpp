/*
 * Describes the terms window in spec() and hands it, with a callback that builds the sheet, to an
 * AuxiliaryWindowController, which show() forwards to.
 */
#include "help/ui/license_window_controller.h"

#include "help/ui/neutrino_license_sheet.h"

namespace orvel {

LicenseWindowController &LicenseWindowController::shared()
{
    static LicenseWindowController controller;
    return controller;
}

AuxiliaryWindowController::Spec LicenseWindowController::spec()
{
    AuxiliaryWindowController::Spec spec;
    spec.titleKey = QStringLiteral("NEUTRINO の利用について（当社による要約）");
    spec.titleFollowsLanguage = true;
    spec.identifier = QStringLiteral("neutrinoTerms");
    spec.contentSize = QSize(NEUTRINOLicenseSheet::kWidth, NEUTRINOLicenseSheet::kHeight);
    // The opening size is also the smallest, so the window can only grow from there.
    spec.minimumSize = spec.contentSize;
    spec.minimisable = false;
    spec.resizable = true;
    return spec;
}

LicenseWindowController::LicenseWindowController()
    : m_controller(spec(), [this]() -> QWidget * {
          // The first callback stays empty because the sheet's dismiss() prefers the second.
          return new NEUTRINOLicenseSheet({}, [this] {
              if (QWidget *open = m_controller.window())
                  open->close();
          });
      })
{
}

void LicenseWindowController::show()
{
    m_controller.show();
}

} // namespace orvel
