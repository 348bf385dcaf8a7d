// The JSON root of a Synthesizer V project. Some versions of the editor
// leave a NUL after the document, and some files hold several documents
// separated by NULs (older and newer saves of one project); the newest one,
// by its "version", is the project.
#include "import/svp/svp_parser.h"

#include "import/import_limit.h"
#include "import/source/source_json_values.h"
#include "model/json_list_length.h"
#include "model/json_nesting.h"

namespace orvel {

namespace {

QByteArray cleaned(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    qsizetype end = bytes.size();
    while (end > 0) {
        const char last = bytes.at(end - 1);
        if (last != '\0' && last != '\t' && last != '\n' && last != '\r' && last != ' ')
            break;
        --end;
    }
    bytes.truncate(end);
    return bytes;
}

double versionOf(const QJsonObject &object)
{
    return sourceNumber(object.value(u"version")).value_or(0);
}

bool tracksOverLimit(QByteArrayView json)
{
    return JsonListLength::exceeds(json, QLatin1StringView("tracks"), ImportLimit::maxTracks);
}

} // namespace

bool SVPParser::listsTooManyTracks(const QByteArray &data)
{
    // The whole text first, as readProjectJSON() tries it (a NUL inside a
    // string does not end a document), then each NUL-separated piece, each
    // scanned no further than its own end.
    if (tracksOverLimit(data))
        return true;
    if (!data.contains('\0'))
        return false;
    for (QByteArrayView rest = data;;) {
        const qsizetype nul = rest.indexOf('\0');
        if (tracksOverLimit(nul < 0 ? rest : rest.first(nul)))
            return true;
        if (nul < 0)
            return false;
        rest = rest.sliced(nul + 1);
    }
}

std::optional<QJsonObject> SVPParser::readProjectJSON(const QByteArray &data)
{
    if (auto root = parseJSONObject(cleaned(data)))
        return root;
    if (!data.contains('\0'))
        return std::nullopt;

    std::optional<QJsonObject> newest;
    for (const QByteArray &piece : data.split('\0')) {
        const QByteArray text = cleaned(piece);
        if (text.isEmpty())
            continue;
        std::optional<QJsonObject> object = parseJSONObject(text);
        if (!object)
            continue;
        if (!newest || versionOf(*object) > versionOf(*newest))
            newest = std::move(object);
    }
    return newest;
}

} // namespace orvel
