#pragma once
// How an importer's notice-kind table is written: one line per kind, each
// kind built on first use and never changed. Texts are UTF-8 Japanese lookup
// keys of the translation table.

#include "model/import_notice_kind.h"

#include <initializer_list>

namespace orvel {

inline ImportNoticeKind makeImportNoticeKind(const char *key, ValidationIssue::Severity severity,
                                             ImportNoticeHandling handling,
                                             ValidationIssue::Category category,
                                             const char *message, const char *detail = nullptr,
                                             std::initializer_list<const char *> buttons = {})
{
    ImportNoticeKind kind;
    kind.key = QString::fromUtf8(key);
    kind.severity = severity;
    kind.handling = handling;
    kind.category = category;
    kind.message = QString::fromUtf8(message);
    if (detail)
        kind.detail = QString::fromUtf8(detail);
    for (const char *title : buttons)
        kind.buttons.append(QString::fromUtf8(title));
    return kind;
}

} // namespace orvel

// Defines `Owner::name()` returning the kind whose key is `name`; the other
// arguments are those of makeImportNoticeKind after the key.
#define ORVEL_IMPORT_NOTICE_KIND(Owner, name, ...)                                                 \
    const ::orvel::ImportNoticeKind &Owner::name()                                                 \
    {                                                                                              \
        static const ::orvel::ImportNoticeKind value =                                             \
            ::orvel::makeImportNoticeKind(#name, __VA_ARGS__);                                     \
        return value;                                                                              \
    }
