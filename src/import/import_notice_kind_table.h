#pragma once
// How an importer's notice-kind table is written: one line per kind, each
// kind built on first use and never changed. Texts are UTF-8 Japanese lookup
// keys of the translation table.

#include "import/shared_import_notice_kinds.h"

// Defines `Owner::name()` returning the kind whose key is `name`; the other
// arguments are those of SharedImportNoticeKinds::make after the key.
#define ORVEL_IMPORT_NOTICE_KIND(Owner, name, ...)                                                 \
    const ::orvel::ImportNoticeKind &Owner::name()                                                 \
    {                                                                                              \
        static const ::orvel::ImportNoticeKind value =                                             \
            ::orvel::SharedImportNoticeKinds::make(#name, __VA_ARGS__);                             \
        return value;                                                                              \
    }
