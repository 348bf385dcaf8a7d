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

} // namespace orvel
