/*
 * Answers questions about a start tag by scanning its raw attribute bytes anew on each call,
 * without building a table. Values are resolved into strings only when one is asked for or a
 * comparison needs it.
 */
#include "import/musicxml/raw_score_tag.h"

#include "import/musicxml/xml_bytes.h"
#include "import/musicxml/xml_token_reader.h"

#include <algorithm>
#include <cstring>

namespace orvel {

std::optional<QByteArrayView> RawScoreTag::rawAttribute(QLatin1StringView name) const
{
    XmlTokenReader::AttributeCursor cursor(m_attributes);
    QByteArrayView attributeName;
    QByteArrayView raw;
    while (cursor.next(attributeName, raw)) {
        // The sizes are compared first so that memcmp stays within both names. The first match
        // wins.
        if (attributeName.size() == name.size() &&
            std::memcmp(attributeName.data(), name.data(), name.size()) == 0)
            return raw;
    }
    return std::nullopt;
}

std::optional<QString> RawScoreTag::attribute(QLatin1StringView name) const
{
    const std::optional<QByteArrayView> raw = rawAttribute(name);
    if (!raw)
        return std::nullopt;
    return XmlBytes::resolvedAttribute(*raw);
}

bool RawScoreTag::attributeIs(QLatin1StringView name, QLatin1StringView value) const
{
    const std::optional<QByteArrayView> raw = rawAttribute(name);
    if (!raw)
        return false;
    // Without references or white space to normalise, the bytes are the value.
    const bool plain = std::none_of(raw->begin(), raw->end(), [](char c) {
        // One such byte means the raw form may differ from the value: "a&amp;b" has to be resolved
        // before it can equal "a&b".
        return c == '&' || c == '\t' || c == '\n' || c == '\r';
    });
    if (plain)
        return raw->size() == value.size() && std::memcmp(raw->data(), value.data(), value.size()) == 0;
    return XmlBytes::resolvedAttribute(*raw) == value;
}

QString RawScoreTag::measureNumber() const
{
    // A measure without the attribute gives an empty string.
    return attribute(QLatin1StringView("number")).value_or(QString());
}

} // namespace orvel
