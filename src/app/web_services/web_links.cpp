/*
 * Builds each address from a site root, which already ends in a slash, and a fixed path, with a
 * language segment between them for the maker's pages. The overloads without an argument pass in
 * the language AppLanguage has resolved.
 */
#include "app/web_services/web_links.h"

namespace orvel {

namespace WebLinks {

QString languageSegment(AppLanguage::Lang shown)
{
    switch (shown) {
    case AppLanguage::Lang::En:
        return QStringLiteral("en");
    case AppLanguage::Lang::Zh:
        return QStringLiteral("zh-Hans");
    case AppLanguage::Lang::Ko:
        return QStringLiteral("ko");
    // System leaves the switch with Ja, so both reach the Japanese return below.
    case AppLanguage::Lang::System:
    case AppLanguage::Lang::Ja:
        break;
    }
    return QStringLiteral("ja");
}

std::optional<QUrl> supportFAQURL(AppLanguage::Lang shown)
{
    const QUrl url(QString::fromLatin1(kMakerSiteRoot) + languageSegment(shown) +
                       QStringLiteral("/support.html#faq-orvel"),
                   QUrl::StrictMode);
    // A relative address can be valid and still lack a scheme, so both are checked.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

QUrl productPageURL(AppLanguage::Lang shown)
{
    return QUrl(QString::fromLatin1(kMakerSiteRoot) + languageSegment(shown) +
                QStringLiteral("/corvane/orvel.html"));
}

} // namespace WebLinks

std::optional<QUrl> supportFAQURL()
{
    return WebLinks::supportFAQURL(AppLanguage::shared().resolved());
}

QUrl productPageURL()
{
    return WebLinks::productPageURL(AppLanguage::shared().resolved());
}

QUrl neutrinoSiteURL()
{
    // Built on the first call and kept; callers get a copy.
    static const QUrl url(QString::fromLatin1(WebLinks::kNeutrinoSiteRoot));
    return url;
}

std::optional<QUrl> neutrinoFAQURL()
{
    const QUrl url(QString::fromLatin1(WebLinks::kNeutrinoSiteRoot) + QStringLiteral("faq/"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace orvel
