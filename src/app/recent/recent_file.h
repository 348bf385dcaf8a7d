#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// One recently opened song or score.
struct RecentFile {
    QUuid id;
    QString path;
    QString title; // the song's title as shown: at most 256 characters and "…"
    QDateTime lastOpened;
    int64_t totalNotes = 0;

    friend bool operator==(const RecentFile &, const RecentFile &) = default;

    // Stored as the take list is (see Take): every key required.
    static QByteArray encodeList(const QList<RecentFile> &files);
    static std::optional<QList<RecentFile>> decodeList(const QByteArray &bytes);
};

} // namespace orvel
