#pragma once

#include "base/user_defaults_notice.h"

#include <QSettings>

#include <memory>
#include <optional>

namespace orvel {

// The user defaults: an INI file named after the application's organisation
// and name ("Orvel"/"Orvel", so ~/.config/Orvel/Orvel.conf). Every caller gets
// a view of the same settings; they stay consistent within the process. The
// folder is made 0700 first, as the data folder is. The file is judged once
// per process, before anything reads it, and read and written only through
// UserDefaultsFile, so no settings file can stop or hold the program.
std::shared_ptr<QSettings> openUserDefaults();

// Writes a view's changes now, as QSettings::sync does, and on to the file
// for a view of openUserDefaults (any other QSettings is only synced). A
// view's own sync() cannot be used: it is not virtual, so it would write a
// private copy taken away meanwhile with this one change alone.
void syncUserDefaults(QSettings &settings);

// Where the user defaults live.
QString userDefaultsPath();

// What the judgement of the file found instead of settings, for the window:
// the first call has it, later ones nothing.
std::optional<UserDefaultsNotice> takeUserDefaultsNotice();

} // namespace orvel
