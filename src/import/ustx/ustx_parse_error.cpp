/*
 * Turns the reason an import failed into text for the user. The kind picks a message that doubles
 * as its translation key, and the two limit messages come from the limits shared by the importers.
 */
#include "import/ustx/ustx_parse_error.h"

#include "base/app_language.h"
#include "import/import_limit.h"

namespace orvel {

QString USTXParseError::key() const
{
    switch (kind) {
    case Kind::NoNotes:
        return QStringLiteral("ustx 内に音符が見つかりませんでした。OpenUtau "
                              "で開いて音符が在るか確かめ、保存し直してから開いてください。");
    case Kind::DecodingFailed:
        return QStringLiteral("この .ustx の文字コードを判別できませんでした（UTF-8・Shift-JIS "
                              "を試しました）。OpenUtau で開いて、UTF-8 "
                              "のまま保存し直してから開いてください。");
    case Kind::TooManyNotes:
        return ImportLimit::TooManyNotes::key();
    case Kind::TooManyTracks:
        return ImportLimit::TooManyTracks::key();
    }
    return {};
}

QString USTXParseError::localizedText() const
{
    // The limit messages need their number filled in, so for these kinds the bare key is a
    // template, not finished text.
    if (kind == Kind::TooManyNotes)
        return localizedFormat(key(), {static_cast<long long>(ImportLimit::maxNotes)});
    if (kind == Kind::TooManyTracks)
        return localizedFormat(key(), {static_cast<long long>(ImportLimit::maxTracks)});
    return AppLanguage::shared().localized(key());
}

} // namespace orvel
