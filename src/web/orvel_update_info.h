#pragma once

#include "base/app_language.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace orvel {

// The update document the web service publishes: the newest build and where
// to get it.
struct OrvelUpdateInfo {
    QString version;
    int64_t build = 0;
    QString url;
    std::optional<QString> notesJa;
    std::optional<QString> notesEn;
    std::optional<QString> minOS;

    friend bool operator==(const OrvelUpdateInfo &, const OrvelUpdateInfo &) = default;

    // One JSON object: "version" and "url" strings and "build" an integral
    // number within 64 bits (121 or 121.0, never "121"); the notes and
    // "min_os" missing, null or strings. Anything else: none.
    static std::optional<OrvelUpdateInfo> fromJson(const QByteArray &document);
    // Keys in the order version, build, url, min_os, notes_ja, notes_en;
    // an absent optional is left out.
    QByteArray toJson() const;

    // The notes for the shown language: Japanese prefers notesJa, every other
    // language notesEn; an empty note counts as missing.
    std::optional<QString> notes(AppLanguage::Lang shown) const;
};

// The page the download button opens for the document's link: only https
// on the service's host, without port or user; a product page in any of the
// site's languages becomes the one in the shown language, keeping query and
// fragment. None: no download button.
std::optional<QUrl> updateDownloadURL(const QString &text, const QUrl &serviceRoot,
                                      AppLanguage::Lang shown);

} // namespace orvel
