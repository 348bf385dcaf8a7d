#pragma once
#include <QByteArrayView>
#include <QLatin1StringView>

namespace orvel {

// Counts the entries of a list of a JSON text's top-level object where the
// bytes stand, building nothing, so that a reader can refuse a file whose
// list is longer than it takes before a parser builds the whole document.
// It follows the structure QJsonDocument reads (a leading byte order mark,
// escaped keys, every key of a name, not only the last) but judges no value
// inside an entry: a fault in the text is the parser's to report.
struct JsonListLength {
    JsonListLength() = delete;

    // Whether an array under `key` in the top-level object has more than
    // `most` entries, whatever their type. The scan stops at the first entry
    // past `most` once that entry is a whole value, so nothing after it is
    // read; it answers false when the text is not an object, or goes wrong
    // or nests deeper than the JSON nesting limit before then.
    static bool exceeds(QByteArrayView json, QLatin1StringView key, qsizetype most);
};

} // namespace orvel
