#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSettings>
#include <QSslCertificate>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkRequest;

namespace orvel {

// Everything the web services take from the world, so a test can point them
// at its own server, clock, folders and keys. standard() is the
// application's.
struct WebEnvironment {
    // The service's public X25519 key (base64 of 32 bytes) and the salt the
    // service derives with. They belong to the service and are empty until
    // its owner supplies them; while empty nothing is sealed or sent.
    static constexpr const char *kRecipientKey = "";
    static constexpr const char *kSealingSalt = "";

    // The maker's web service; https only. The download links must be on
    // its host.
    QUrl serviceRoot;
    std::shared_ptr<QSettings> defaults;
    std::function<QDateTime()> now;
    QTimeZone timeZone;
    // Where the crash handler writes its reports.
    QString crashFolder;
    // The user's home folder, withheld from crash reports.
    QString homeFolder;
    QByteArray recipientKeyText;
    QByteArray sealingSalt;
    // Trusted on top of the system's own authorities (tests add theirs).
    QList<QSslCertificate> extraCertificates;
    int requestTimeoutMs = 10'000;
    QString osText;
    QString localeName;
    QString version;
    int64_t build = 1;

    static WebEnvironment standard();

    // The service's address for a path such as "/api/v1/orvel/latest.json";
    // none unless it is a valid https address.
    std::optional<QUrl> serviceURL(const QString &pathAndQuery) const;
    // A request with the time-out and the trusted certificates.
    QNetworkRequest request(const QUrl &url) const;
    double secondsNow() const;
};

} // namespace orvel
