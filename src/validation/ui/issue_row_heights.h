#pragma once

#include "model/validation_issue.h"
#include "validation/ui/issue_row_layout.h"

#include <QHash>
#include <QString>

#include <optional>

namespace orvel {

// The heights of issue rows at one width and text size, for lists of many
// thousands of rows. A row's height follows from the heights its message and
// its detail wrap to, whether its places show and how many places and fixes
// it has; only the wrapping costs, so each text is measured once at a width
// and text size however many rows show it (a long song repeats the same
// texts on thousands of issues), and a row whose text wraps otherwise still
// gets its own height.
class IssueRowHeights
{
public:
    // The height IssueRowLayout::make() gives the row at `width` in the
    // current text size.
    int of(const ValidationIssue &issue, int width, bool placesOpen);
    // Forgets every measure, as after a change of the text size.
    void clear();

private:
    void startOver(int width);
    int wrappedHeight(QHash<QString, int> &heights, const QFontMetrics &font, const QString &text) const;

    int m_width = -1;
    IssueRowLayout::Metrics m_metrics;
    std::optional<QFontMetrics> m_messageFont;
    std::optional<QFontMetrics> m_smallFont;
    QHash<QString, int> m_messages;
    QHash<QString, int> m_details;
};

} // namespace orvel
