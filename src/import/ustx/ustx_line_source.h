#pragma once

#include "import/ustx/ustx_line.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// The prepared lines of an OpenUtau project's text, one at a time as the
// project reader asks for them: blank and comment lines and document
// markers dropped, a quoted value that goes on over several lines joined
// into one. Nothing is prepared ahead of the reader, so a reader that stops
// early never holds the rest of a large text as lines.
class USTXLineSource {
  public:
    // A decoded text, a leading byte order mark already removed.
    explicit USTXLineSource(const QString &text) : m_text(text) {}

    // The next line, or nothing after the last.
    std::optional<USTXLine> next();

    // The first line of each quoted value whose closing quote never came,
    // among the lines given so far.
    const QList<int64_t> &unclosedQuoteLines() const { return m_unclosedQuoteLines; }

  private:
    // The next line of the text as written, up to its line feed; nothing
    // after the last.
    std::optional<QString> nextRawLine();

    QString m_text;
    qsizetype m_at = 0;   // where the next raw line starts (past the end after the last)
    int64_t m_number = 0; // raw lines taken, which numbers the last one
    QList<int64_t> m_unclosedQuoteLines;
};

} // namespace orvel
