/*
 * Fills in the application's own environment and turns it into addresses and requests. A caller
 * gets an address from serviceURL, stops if there is none, and hands it to request, which adds the
 * time-out, redirect rule and certificates. Time is read through the replaceable clock.
 */
#include "web/web_environment.h"

#include "app/app_version.h"
#include "app/web_services/web_links.h"
#include "base/support_folder.h"
#include "base/user_defaults.h"

#include <QDir>
#include <QLocale>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSysInfo>

namespace orvel {

WebEnvironment WebEnvironment::standard()
{
    WebEnvironment env;
    env.serviceRoot = QUrl(QString::fromLatin1(WebLinks::kMakerSiteRoot));
    env.defaults = openUserDefaults();
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.timeZone = QTimeZone::systemTimeZone();
    env.crashFolder = SupportFolder::file(QStringLiteral("CrashReports"));
    env.homeFolder = QDir::homePath();
    env.recipientKeyText = QByteArray(kRecipientKey);
    env.sealingSalt = QByteArray(kSealingSalt);
    env.osText = QSysInfo::prettyProductName();
    env.localeName = QLocale::system().name();
    env.version = AppVersion::appVersionString();
    // Text that is not a whole number gives 0 here, not the member's default of 1.
    env.build = AppVersion::bundleBuildNumber().toLongLong();
    return env;
}

std::optional<QUrl> WebEnvironment::serviceURL(const QString &pathAndQuery) const
{
    if (!serviceRoot.isValid() || serviceRoot.scheme() != QLatin1String("https") ||
        serviceRoot.host().isEmpty())
        return std::nullopt;
    // Strict mode makes a malformed path invalid, where the tolerant default would quietly repair
    // it.
    const QUrl relative(pathAndQuery, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    // A path with a leading slash replaces the root's own path. An argument that already has a
    // scheme keeps it, so the scheme is checked again: an http address gives none.
    const QUrl url = serviceRoot.resolved(relative);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

QNetworkRequest WebEnvironment::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(requestTimeoutMs);
    // Never below https: a redirect may not take the request elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The extra certificates are added to the default ones and do not replace them. Without extras
    // the request keeps Qt's default configuration.
    if (!extraCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(extraCertificates);
        request.setSslConfiguration(ssl);
    }
    return request;
}

// Dividing by 1000.0 keeps the milliseconds: 1500 ms becomes 1.5.
double WebEnvironment::secondsNow() const
{
    return double(now().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace orvel
