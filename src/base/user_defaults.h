#pragma once

#include <QSettings>

#include <memory>

namespace orvel {

// The user defaults: an INI file named after the application's organisation
// and name ("Orvel"/"Orvel", so ~/.config/Orvel/Orvel.conf). Every caller gets
// a view of the same file; Qt keeps them consistent within the process. The
// folder is made 0700 first, as the data folder is.
std::shared_ptr<QSettings> openUserDefaults();

} // namespace orvel
