#include "validation/ui/issue_row_heights.h"

namespace orvel {

namespace {

// A long song's issues hold some tens of thousands of different texts; past
// this many the measures start over rather than keep texts no row shows.
constexpr qsizetype kMostTexts = 1 << 17;

} // namespace

void IssueRowHeights::clear()
{
    m_width = -1;
    m_messageFont.reset();
    m_smallFont.reset();
    m_messages.clear();
    m_details.clear();
}

void IssueRowHeights::startOver(int width)
{
    clear();
    const IssueRowLayout::Fonts fonts = IssueRowLayout::Fonts::current();
    m_width = width;
    m_metrics = IssueRowLayout::Metrics::of(width, fonts);
    m_messageFont.emplace(fonts.message);
    m_smallFont.emplace(fonts.small);
}

int IssueRowHeights::wrappedHeight(QHash<QString, int> &heights, const QFontMetrics &font,
                                   const QString &text) const
{
    if (const auto found = heights.constFind(text); found != heights.cend())
        return *found;
    // Rows are whole points apart, so a text wraps to the same height
    // wherever its top lies.
    const int top = IssueRowLayout::kPadY;
    const int height = IssueRowLayout::wrappedText(font, text, top, m_metrics).bottom() + 1 - top;
    if (heights.size() >= kMostTexts)
        heights.clear();
    heights.insert(text, height);
    return height;
}

int IssueRowHeights::of(const ValidationIssue &issue, int width, bool placesOpen)
{
    if (width != m_width)
        startOver(width);
    const int message = wrappedHeight(m_messages, *m_messageFont, issue.message);
    std::optional<int> detail;
    if (issue.detail)
        detail = wrappedHeight(m_details, *m_smallFont, *issue.detail);
    return IssueRowLayout::stack(issue, placesOpen, m_metrics, message, detail).height;
}

} // namespace orvel
