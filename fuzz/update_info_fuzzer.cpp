// The update document the web service publishes (latest.json): read, its
// notes chosen for each interface language, its link turned into the page
// the download button opens, and written and read again to the same record.
#include "fuzz_target.h"

#include "app/web_services/web_links.h"
#include "web/orvel_update_info.h"

ORVEL_FUZZ_TARGET(update_info)
{
    using orvel::AppLanguage;
    using orvel::OrvelUpdateInfo;
    const auto info = OrvelUpdateInfo::fromJson(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ORVEL_FUZZ_OUTCOME(!info ? std::string("unreadable")
                             : "update: " + info->version.toStdString() + " build " +
                                   std::to_string(info->build) + ", " + info->url.toStdString());
    if (!info)
        return;
    const QUrl root(QString::fromLatin1(orvel::WebLinks::kMakerSiteRoot));
    for (const AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En}) {
        if (const auto notes = info->notes(lang))
            ORVEL_FUZZ_CHECK(!notes->isEmpty());
        // Only https on the service's own host opens.
        if (const auto page = orvel::updateDownloadURL(info->url, root, lang))
            ORVEL_FUZZ_CHECK(page->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) ==
                                 0 &&
                             page->host().compare(root.host(), Qt::CaseInsensitive) == 0);
    }
    const auto reread = OrvelUpdateInfo::fromJson(info->toJson());
    ORVEL_FUZZ_CHECK(reread && *reread == *info);
}
