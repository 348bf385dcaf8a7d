#pragma once

#include <QByteArray>

namespace orvel {

// QJsonDocument takes a U+FEFF that opens a string's text for a byte-order
// mark and drops it, though it is a character of the string: a title or a
// lyric that begins with one would lose it, and the song file's general
// reader would read another text than its one-pass reader. Written as the
// escape "\ufeff", which QJsonDocument keeps, the mark reads as itself.
struct JsonByteOrderMarks {
    // `json` with each U+FEFF (the bytes EF BB BF) right after a '"'
    // written as "\ufeff": the only place QJsonDocument drops one. A mark
    // opening the whole text is left to QJsonDocument, which passes over
    // it; one after a closing quote stands outside any string, and refuses
    // the text either way. The bytes themselves when there is none.
    static QByteArray escaped(const QByteArray &json);

    // Where byte `escapedOffset` of escaped(json) stands in `json`: a
    // position QJsonDocument reports, such as that of a fault.
    static qsizetype offsetIn(const QByteArray &json, qsizetype escapedOffset);
};

} // namespace orvel
