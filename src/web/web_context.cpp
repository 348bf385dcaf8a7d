/*
 * Gives the web contexts of the process one shared network client for reports and checks and a
 * second one, without cookies or cache, for notices.
 */
#include "web/web_context.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace orvel {

namespace {

class KeepNothingCookieJar : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // An empty list here means no cookie is sent; the false below tells Qt that none was stored.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// The client is made on first use as a child of the application object, which must therefore exist
// before the first WebContext. The static is a plain pointer, so static destruction does not
// delete the client a second time.
QNetworkAccessManager &processClient()
{
    static QNetworkAccessManager *client = new QNetworkAccessManager(QCoreApplication::instance());
    return *client;
}

QNetworkAccessManager &processNoticeClient()
{
    static QNetworkAccessManager *client = [] {
        auto *c = new QNetworkAccessManager(QCoreApplication::instance());
        c->setCookieJar(new KeepNothingCookieJar(c));
        c->setCache(nullptr);
        return c;
    }();
    return *client;
}

} // namespace

WebContext::WebContext(WebEnvironment environment)
    : env(std::move(environment)), network(processClient()), noticeNetwork(processNoticeClient())
{
}

} // namespace orvel
