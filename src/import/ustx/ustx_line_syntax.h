#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace orvel {

// What one line of an OpenUtau project looks like before it is parsed: where
// its key ends, whether it starts a map entry or a plain sequence item, and
// whether it leaves a quoted value open.
struct USTXLineSyntax {
    USTXLineSyntax() = delete;

    // The colon that ends the key: after a quoted key, the colon right after
    // its closing quote; otherwise the first colon. Nothing without a colon.
    static std::optional<qsizetype> keyColonIndex(const QString &text);
    // The text after "- " is a plain item rather than the first entry of a
    // map item.
    static bool isScalarItem(const QString &text);
    // "key:" or "key: value" with a key free of spaces.
    static bool isMapEntryLine(const QString &trimmedText);
    // The quote character of a quoted value that opens on the line and does
    // not close on it.
    static std::optional<QChar> openQuote(const QString &text);
    // "-" or "- ...".
    static bool isItemLine(const QString &text);

    // Follows a quoted value that did not close on its first line while
    // more lines are joined to it, scanning each new character once.
    class OpenQuote {
      public:
        // Nothing when the text leaves no quote open.
        static std::optional<OpenQuote> find(const QString &text);
        // The quote still open after more text was appended; nothing once it
        // has closed. `text` must extend the text scanned before.
        std::optional<QChar> rescan(const QString &text);
        QChar quote() const { return m_quote; }

      private:
        OpenQuote(QChar quote, qsizetype resume, bool opensLine)
            : m_quote(quote), m_resume(resume), m_opensLine(opensLine)
        {
        }

        QChar m_quote;
        qsizetype m_resume; // where the search for the closing quote goes on
        // The quote opens the line itself (a quoted key or item), so a colon
        // after it can start a quoted value in turn.
        bool m_opensLine;
    };
};

} // namespace orvel
