#include "validation/ui/issue_row_content.h"

#include "validation/issues_window/issue_row.h"
#include "validation/ui/issue_row_layout.h"

namespace orvel {

IssueRowContent IssueRowContent::of(const ValidationIssue &issue, const BarRuler &ruler, bool placesOpen,
                                    bool fixesEnabled, bool hovered, RowTarget pressed)
{
    IssueRowContent c;
    c.texts.message = issue.message;
    c.texts.detail = issue.detail;
    c.texts.category = issue.category;
    c.texts.place = issue.placeLabel(ruler);
    c.texts.placeCount = issue.jumpPlaces.size();
    c.texts.placesOpen = placesOpen && IssueRowLayout::hasPlacesSection(issue);
    if (c.texts.placesOpen) {
        c.placeLabels.reserve(issue.jumpPlaces.size());
        for (const ValidationIssue::JumpPlace &place : issue.jumpPlaces)
            c.placeLabels.append(ruler.positionLabel(place.tick));
    }
    c.texts.fixLabels.reserve(issue.suggestions.size());
    c.fixSymbols.reserve(issue.suggestions.size());
    for (const ValidationIssue::Suggestion &s : issue.suggestions) {
        c.texts.fixLabels.append(s.label);
        c.fixSymbols.append(IssueRow::symbolName(s.action));
    }
    c.severity = issue.severity;
    c.fixesEnabled = fixesEnabled || issue.suggestions.isEmpty();
    c.hovered = hovered;
    c.pressed = pressed;
    return c;
}

size_t qHash(const IssueRowContent::Texts &texts, size_t seed)
{
    return qHashMulti(seed, texts.message, texts.detail.value_or(QString()), texts.detail.has_value(),
                      static_cast<int>(texts.category), texts.place, texts.placeCount, texts.placesOpen,
                      texts.fixLabels);
}

} // namespace orvel
