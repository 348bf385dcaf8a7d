#pragma once

#include "app/app_state_environment.h"

#include <QString>

namespace orvel::screenshots {

class Shot;

// The application's surroundings kept in `folder` (made if missing) for a
// user who has seen the first-run sheets and checked for updates just now,
// so no sheet covers the window; the scene's state does not follow the
// program's end.
AppStateEnvironment returningUserEnvironment(const QString &folder);

// The surroundings of a scene that draws views of the state alone: its data
// folder and user defaults in the shot's scratch folder under `name`, the
// real clock, no Trash, and work scheduled on the event loop.
AppStateEnvironment scratchEnvironment(const Shot &shot, const QString &name);

} // namespace orvel::screenshots
