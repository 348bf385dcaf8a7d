#pragma once

#include "import/ustx/ustx_line.h"
#include "import/ustx/ustx_line_source.h"
#include "import/ustx/ustx_node.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// Reads the text of an OpenUtau project, the part of YAML such projects use,
// into a tree of nodes: indented maps and sequences, inline collections,
// quoted and block texts. It never fails: what it cannot place it skips or
// keeps as text, and it lists the line numbers of top-level lines it skipped
// and of quoted values it had to close itself, for the import report.
// Anchors, aliases, tags and comments after a value stay part of the text.
// Lines are prepared as the reading reaches them.
class USTXBlockReader {
  public:
    // Blocks nested deeper than this (the root counts as depth 0) are passed
    // over without a record: their lines are neither read nor reported.
    static constexpr int maxDepth = 64;

    // A sequence under a key of the root map that may hold at most `most`
    // items, in a block or inline: the reading stops where the item after
    // them begins, and nothing after it is read.
    struct ListLimit {
        QString key;
        qsizetype most = 0;
    };

    // Reads a decoded text (a leading byte order mark already removed).
    explicit USTXBlockReader(const QString &text, std::optional<ListLimit> limit = std::nullopt);

    // The root node (an empty map for a text without lines). Call once.
    USTXNode parseDocument();

    // Whether the reading stopped at an item past the list limit; the root
    // then holds only what came before it.
    bool overListLimit() const { return m_overListLimit; }
    // Top-level lines that did not belong to the root block, in file order.
    const QList<int64_t> &unreadLines() const { return m_unreadLines; }
    // The first line of each quoted value whose closing quote never came.
    const QList<int64_t> &unclosedQuoteLines() const { return m_source.unclosedQuoteLines(); }

  private:
    // The line after the current one becomes current.
    void advance();
    // Ends the reading at an item past the list limit.
    void stopOverLimit();
    // `most`: the items a sequence read here may hold, or -1 for any number.
    USTXNode parseNode(int64_t minIndent, int depth, qsizetype most = -1);
    USTXNode parseMap(int64_t indent, int depth);
    USTXNode parseSeq(int64_t indent, int depth, qsizetype most = -1);
    USTXNode mapValue(const QString &rest, int64_t indent, int depth, qsizetype most);

    USTXLineSource m_source;
    std::optional<USTXLine> m_line; // the current line; nothing at the end
    std::optional<ListLimit> m_limit;
    bool m_overListLimit = false;
    QList<int64_t> m_unreadLines;
};

} // namespace orvel
