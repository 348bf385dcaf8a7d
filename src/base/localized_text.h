#pragma once

#include "base/app_language.h"

#include <QString>

namespace orvel {

// The interface-language text of a Japanese key written in the source as a
// UTF-8 literal.
inline QString text(const char *key)
{
    return AppLanguage::shared().localized(QString::fromUtf8(key));
}

} // namespace orvel
