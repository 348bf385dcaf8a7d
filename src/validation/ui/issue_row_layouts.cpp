#include "validation/ui/issue_row_layouts.h"

namespace orvel {

namespace {

// A few screens of rows; past this many the layouts start over rather than
// keep rows long scrolled away.
constexpr qsizetype kMostLayouts = 512;

} // namespace

const IssueRowLayout &IssueRowLayouts::of(const ValidationIssue &issue, const IssueRowContent::Texts &texts,
                                          int width)
{
    Key key{texts, width};
    if (const auto found = m_layouts.constFind(key); found != m_layouts.cend())
        return *found;
    if (m_layouts.size() >= kMostLayouts)
        m_layouts.clear();
    return *m_layouts.insert(std::move(key), IssueRowLayout::make(issue, texts.place, width, texts.placesOpen,
                                                                  IssueRowLayout::Fonts::current()));
}

} // namespace orvel
