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

    explicit USTXFlowScanner(const QString &text) : m_chars(text) {}

    // One value at the current position; nothing when the text is malformed.
    // `isKey` reads a key of a map, which also ends at ": ".
    std::optional<USTXNode> parseValue(bool isKey, int depth = 0);
    // Steps over spaces, line feeds and tabs.
    void skipWhitespace();
    bool atEnd() const { return m_position >= m_chars.size(); }

  private:
    std::optional<USTXNode> parsePlain(bool isKey);
    std::optional<USTXNode> parseQuoted();
    std::optional<USTXNode> parseSequence(int depth);
    std::optional<USTXNode> parseMap(int depth);
    bool at(QChar c) const { return !atEnd() && m_chars[m_position] == c; }

    QString m_chars;
    qsizetype m_position = 0;
};

} // namespace orvel
