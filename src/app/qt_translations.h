#pragma once

#include "base/app_language.h"

#include <QString>

#include <optional>

namespace orvel {

// The language the texts Qt supplies itself (standard buttons, file dialogs,
// context menus) are shown in for a choice: "ja", "en", "zh-Hans" or "ko",
// nothing for System (the desktop's own language then applies).
std::optional<QString> qtLanguageOverride(AppLanguage::Lang choice);

// Loads Qt's own translations for the choice. Run once at start-up, so those
// texts follow a changed choice at the next start, as the settings pane tells
// the user. Returns false when no translation is installed for the language
// (the texts then stay in English); English itself needs none.
bool installQtTranslations(AppLanguage::Lang choice);

// Loads them for the language the interface is shown in, so that a dialog
// Qt draws speaks the interface's language even when the desktop's language
// is one the interface does not have (the interface then shows its own).
bool installQtTranslations(const AppLanguage &interface);

} // namespace orvel
