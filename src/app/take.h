#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

// One synthesised take as the take list remembers it.
struct Take {
    QUuid id;
    QDateTime createdAt; // when the synthesis finished
    QString wavPath;     // one track's output or the mix of several tracks
    std::optional<QString> characterName;
    QString title;
    int64_t noteCount = 0;
    double durationSec = 0.0;

    friend bool operator==(const Take &, const Take &) = default;

    // The stored list: one compact JSON array; dates are seconds since
    // 2001-01-01 00:00:00 UTC, UUIDs in upper case; "characterName" is left
    // out when there is none.
    static QByteArray encodeList(const QList<Take> &takes);
    // Every key required except "characterName" (missing or null); one bad
    // record fails the whole list.
    static std::optional<QList<Take>> decodeList(const QByteArray &bytes);
};

} // namespace orvel
