#pragma once

#include "app/app_state_environment.h"

#include <QString>

namespace orvel::screenshots {

// The application's surroundings kept in `folder` (made if missing) for a
// user who has seen the first-run sheets and checked for updates just now,
// so no sheet covers the window; the scene's state does not follow the
// program's end.
AppStateEnvironment returningUserEnvironment(const QString &folder);

} // namespace orvel::screenshots
