#include "web/web_context.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace orvel {

namespace {

class KeepNothingCookieJar : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

WebContext::WebContext(WebEnvironment environment) : env(std::move(environment))
{
    noticeNetwork.setCookieJar(new KeepNothingCookieJar(&noticeNetwork));
    noticeNetwork.setCache(nullptr);
}

} // namespace orvel
