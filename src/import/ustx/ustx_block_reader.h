#pragma once

#include "import/ustx/ustx_line.h"
#include "import/ustx/ustx_node.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace orvel {

// Reads the text of an OpenUtau project, the part of YAML such projects use,
// into a tree of nodes: indented maps and sequences, inline collections,
// quoted and block texts. It never fails: what it cannot place it skips or
// keeps as text, and it lists the line numbers of top-level lines it skipped
// and of quoted values it had to close itself, for the import report.
// Anchors, aliases, tags and comments after a value stay part of the text.
class USTXBlockReader {
  public:
    // Blocks nested deeper than this (the root counts as depth 0) are passed
    // over without a record: their lines are neither read nor reported.
    static constexpr int maxDepth = 64;

    // Prepares the lines of a decoded text (a leading byte order mark
    // already removed).
    explicit USTXBlockReader(const QString &text);

    // The root node (an empty map for a text without lines). Call once.
    USTXNode parseDocument();

    const QList<USTXLine> &lines() const { return m_lines; }
    // Top-level lines that did not belong to the root block, in file order.
    const QList<int64_t> &unreadLines() const { return m_unreadLines; }
    // The first line of each quoted value whose closing quote never came.
    const QList<int64_t> &unclosedQuoteLines() const { return m_unclosedQuoteLines; }

  private:
    void prepareLines(const QString &text);
    USTXNode parseNode(int64_t minIndent, int depth);
    USTXNode parseMap(int64_t indent, int depth);
    USTXNode parseSeq(int64_t indent, int depth);
    USTXNode mapValue(const QString &rest, int64_t indent, int depth);

    QList<USTXLine> m_lines;
    qsizetype m_position = 0;
    QList<int64_t> m_unreadLines;
    QList<int64_t> m_unclosedQuoteLines;
};

} // namespace orvel
