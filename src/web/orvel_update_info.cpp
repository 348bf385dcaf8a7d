/*
 * Reads the service's update document into an OrvelUpdateInfo, writes one back as JSON, picks the
 * notes to show and decides whether the download link may be opened. Parsing is all or nothing:
 * one field of the wrong type drops the whole document. The link passes through parsing as plain
 * text and is judged later by updateDownloadURL, against the service root and the shown language.
 */
#include "web/orvel_update_info.h"

#include "app/web_services/web_links.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace orvel {

namespace {

using Json = nlohmann::json;

// Integral and within 64 bits; a float form like 121.0 counts.
std::optional<int64_t> integral(const Json &value)
{
    // True for signed and unsigned values alike. The parser stores 121 as unsigned, so it takes
    // the inner branch, while -5 goes straight to the signed read. 9223372036854775808 is refused
    // there instead of wrapping to a negative build.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const uint64_t u = value.get<uint64_t>();
            if (u > uint64_t(INT64_MAX))
                return std::nullopt;
            return int64_t(u);
        }
        return value.get<int64_t>();
    }
    // 121.0 arrives here and gives 121, while 121.5 fails the trunc test. An integer literal too
    // long for 64 bits is also parsed as a double, so it ends at the range check.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 itself is out of range; every double below it converts.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            return std::nullopt;
        return int64_t(d);
    }
    return std::nullopt;
}

// Missing or null: absent; a string: present; anything else: unusable.
bool optionalText(const Json &object, const char *key, std::optional<QString> &out)
{
    // When the key is absent or null, out is left untouched, so a fresh struct keeps its nullopt.
    // An empty string still counts as present here.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_string())
        return false;
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

} // namespace

std::optional<OrvelUpdateInfo> OrvelUpdateInfo::fromJson(const QByteArray &document)
{
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
    // instead of a throw.
    const Json root = Json::parse(document.constBegin(), document.constEnd(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto version = root.find("version");
    const auto build = root.find("build");
    const auto url = root.find("url");
    // Only the presence of build is checked here, because integral() judges its type and range.
    if (version == root.end() || !version->is_string() || url == root.end() || !url->is_string() ||
        build == root.end())
        return std::nullopt;
    const auto number = integral(*build);
    if (!number)
        return std::nullopt;
    OrvelUpdateInfo info;
    info.version = QString::fromStdString(version->get<std::string>());
    info.build = *number;
    info.url = QString::fromStdString(url->get<std::string>());
    // A wrong type in an optional field, such as "notes_en": 5, refuses the document even though
    // the required fields were good.
    if (!optionalText(root, "notes_ja", info.notesJa) || !optionalText(root, "notes_en", info.notesEn) ||
        !optionalText(root, "min_os", info.minOS))
        return std::nullopt;
    return info;
}

QByteArray OrvelUpdateInfo::toJson() const
{
    // nlohmann's object sorts its keys; the declared order is written by hand.
    std::string text = "{";
    // A length above 1 means a member already follows the opening brace, so a comma is due. dump()
    // supplies the quotes and escapes for keys and values.
    auto add = [&text](const char *key, const Json &value) {
        if (text.size() > 1)
            text += ',';
        text += Json(key).dump() + ':' + value.dump();
    };
    add("version", version.toStdString());
    add("build", build);
    add("url", url.toStdString());
    if (minOS)
        add("min_os", minOS->toStdString());
    if (notesJa)
        add("notes_ja", notesJa->toStdString());
    if (notesEn)
        add("notes_en", notesEn->toStdString());
    text += '}';
    return QByteArray::fromStdString(text);
}

std::optional<QString> OrvelUpdateInfo::notes(AppLanguage::Lang shown) const
{
    auto usable = [](const std::optional<QString> &n) { return n && !n->isEmpty(); };
    const bool japanese = shown == AppLanguage::Lang::Ja;
    const std::optional<QString> &first = japanese ? notesJa : notesEn;
    const std::optional<QString> &second = japanese ? notesEn : notesJa;
    // With Japanese shown, an empty notesJa and notesEn "Fixes", the result is "Fixes": notes in
    // the other language are preferred to none.
    if (usable(first))
        return first;
    if (usable(second))
        return second;
    return std::nullopt;
}

std::optional<QUrl> updateDownloadURL(const QString &text, const QUrl &serviceRoot,
                                      AppLanguage::Lang shown)
{
    // Strict mode refuses malformed text instead of repairing it, so the checks below judge the
    // link as it was written.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https"))
        return std::nullopt;
    // Without the empty test, a root that has no host would equal a link that has none.
    const QString host = serviceRoot.host().toLower();
    if (host.isEmpty() || url.host().toLower() != host)
        return std::nullopt;
    // port() is -1 only when the link names no port, so even an explicit :443 is refused.
    if (url.port() != -1 || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    // "/ja/corvane/orvel.html" splits into "", "ja", "corvane" and "orvel.html": four parts, the
    // first empty because of the leading slash.
    const QStringList parts = url.path().split(QLatin1Char('/'));
    static const QStringList kSegments = {QStringLiteral("ja"), QStringLiteral("en"),
                                          QStringLiteral("zh-Hans"), QStringLiteral("ko"),
                                          QStringLiteral("zh-Hant")};
    if (parts.size() == 4 && parts[0].isEmpty() && kSegments.contains(parts[1]) &&
        parts[2] == QLatin1String("corvane") && parts[3] == QLatin1String("orvel.html")) {
        // Query and fragment are carried over in encoded form, so an escaped character such as %26
        // does not turn into a separator on the way.
        QUrl page = WebLinks::productPageURL(shown);
        page.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
        if (url.hasFragment())
            page.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
        else
            page.setFragment(QString());
        // A null string removes the query together with its question mark; an empty one that is
        // not null would leave a bare "?" behind.
        if (!url.hasQuery())
            page.setQuery(QString());
        if (!page.isValid())
            return url;
        return page;
    }
    return url;
}

} // namespace orvel
