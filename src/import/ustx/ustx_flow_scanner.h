#pragma once

#include "import/ustx/ustx_node.h"

#include <QString>
#include <optional>

namespace orvel {

// Reads one inline collection ("{x: -40, y: 0}", "[0, 5, 10]") character
// by character. A scanner is made for one text and read once.
class USTXFlowScanner {
  public:
    // Collections nested deeper than this are not read (the value stays
    // text), so a hostile value cannot exhaust the stack.
    static constexpr int maxDepth = 64;

    // An outermost sequence of more than `mostItems` items (-1: any number)
    // is read no further than the item after them: the value is then
    // nothing, and overItemLimit() tells why.
    explicit USTXFlowScanner(const QString &text, qsizetype mostItems = -1)
        : m_chars(text), m_mostItems(mostItems)
    {
    }

    // One value at the current position; nothing when the text is malformed.
    // `isKey` reads a key of a map, which also ends at ": ".
    std::optional<USTXNode> parseValue(bool isKey, int depth = 0);
    // Steps over spaces, line feeds and tabs.
    void skipWhitespace();
    bool atEnd() const { return m_position >= m_chars.size(); }
    bool overItemLimit() const { return m_overItemLimit; }

  private:
    std::optional<USTXNode> parsePlain(bool isKey);
    std::optional<USTXNode> parseQuoted();
    std::optional<USTXNode> parseSequence(int depth);
    std::optional<USTXNode> parseMap(int depth);
    bool at(QChar c) const { return !atEnd() && m_chars[m_position] == c; }

    QString m_chars;
    qsizetype m_position = 0;
    qsizetype m_mostItems;
    bool m_overItemLimit = false;
};

} // namespace orvel
