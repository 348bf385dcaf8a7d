#pragma once

#include "base/app_language.h"

#include <QString>

namespace orvel {

// A few texts follow the desktop's preferred language rather than the
// language chosen in Orvel: they come from their own catalogue,
// ":/data/system-language-strings.tsv" (the translation table's format),
// not from the application's table.
namespace SystemLanguageStrings {

// The text for a Japanese key in `lang`; the key itself in Japanese and
// whenever the catalogue has no row for it.
QString text(const QString &key, AppLanguage::Lang lang);

// The language the desktop prefers, resolved as the "system" choice is.
AppLanguage::Lang desktopLanguage();

// text() in the desktop's language.
QString lookup(const QString &key);

inline constexpr const char *kResourcePath = ":/data/system-language-strings.tsv";

} // namespace SystemLanguageStrings

} // namespace orvel
