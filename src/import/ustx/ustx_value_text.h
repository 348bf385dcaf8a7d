#pragma once

#include "import/ustx/ustx_node.h"

#include <QString>
#include <optional>

namespace orvel {

// The values of an OpenUtau project: what one value text of a map entry or
// sequence item stands for. Inline collections in braces or brackets become
// maps and sequences, quoted texts lose their quotes and escapes, and every
// other text stays as written. Nothing here fails: a value that does not
// read as a collection stays its text.
struct USTXValueText {
    USTXValueText() = delete;

    // An inline collection that reads becomes a flow node keeping its text;
    // anything else a scalar, trimmed of blanks and unquoted.
    static USTXNode valueNode(const QString &text);
    // The same, but an inline sequence is read no further than the item
    // after its first `mostItems` (-1: any number): when it has one,
    // `overLimit` is set and the node is empty.
    static USTXNode valueNode(const QString &text, qsizetype mostItems, bool &overLimit);
    // The map or sequence a whole text spells, or nothing.
    static std::optional<USTXNode> parseFlow(const QString &text);

    // The position of the quote that closes the one at `from`, or nothing.
    // Inside double quotes a backslash hides the next character; inside
    // single quotes a doubled quote is a quote.
    static std::optional<qsizetype> closingQuoteIndex(const QString &text, qsizetype from,
                                                      QChar quote);
    // A text in single or double quotes without them (escapes decoded);
    // any other text unchanged.
    static QString unquote(const QString &text);
    // The backslash escapes of a double-quoted text decoded; escapes it does
    // not know, and code points that are not Unicode scalars, stay as written.
    static QString unescape(const QString &text);

    // Blanks: the Unicode space separators and the tab (not line feeds).
    static QString trimmedOfBlanks(const QString &text);
};

} // namespace orvel
