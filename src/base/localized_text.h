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

// For files that look their texts up through the short name `tr`, brought in
// with `using localized_text::tr;`.
namespace localized_text {

inline QString tr(const char *key)
{
    return text(key);
}

inline QString tr(const QString &key)
{
    return AppLanguage::shared().localized(key);
}

} // namespace localized_text

} // namespace orvel
