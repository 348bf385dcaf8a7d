/*
 * Gathers what an issue row shows into a plain value that can be compared and hashed. The texts
 * that decide the layout are built apart from the rest, so a layout can be looked up without the
 * symbols, place labels and pointer state.
 */
#include "validation/ui/issue_row_content.h"

#include "validation/issues_window/issue_row.h"
#include "validation/ui/issue_row_layout.h"

namespace orvel {

IssueRowContent IssueRowContent::of(const ValidationIssue &issue, const BarRuler &ruler, const QString &place,
                                    bool placesOpen, bool fixesEnabled, bool hovered, RowTarget pressed)
{
    IssueRowContent c;
    c.texts = textsOf(issue, place, placesOpen);
    // Asks the texts, not the parameter: textsOf() turns the flag off for an issue without a
    // places section.
    if (c.texts.placesOpen) {
        c.placeLabels.reserve(issue.jumpPlaces.size());
        for (const ValidationIssue::JumpPlace &place : issue.jumpPlaces)
            c.placeLabels.append(ruler.positionLabel(place.tick));
    }
    c.fixSymbols.reserve(issue.suggestions.size());
    for (const ValidationIssue::Suggestion &s : issue.suggestions)
        c.fixSymbols.append(IssueRow::symbolName(s.action));
    c.severity = issue.severity;
    // Without fixes the flag changes nothing on screen, so it is fixed at true to keep such rows
    // equal when fixes are switched off.
    c.fixesEnabled = fixesEnabled || issue.suggestions.isEmpty();
    c.hovered = hovered;
    c.pressed = pressed;
    return c;
}

IssueRowContent::Texts IssueRowContent::textsOf(const ValidationIssue &issue, const QString &place, bool placesOpen)
{
    Texts texts;
    texts.message = issue.message;
    texts.detail = issue.detail;
    texts.category = issue.category;
    texts.place = place;
    texts.placeCount = issue.jumpPlaces.size();
    texts.placesOpen = placesOpen && IssueRowLayout::hasPlacesSection(issue);
    texts.fixLabels.reserve(issue.suggestions.size());
    for (const ValidationIssue::Suggestion &s : issue.suggestions)
        texts.fixLabels.append(s.label);
    return texts;
}

size_t qHash(const IssueRowContent::Texts &texts, size_t seed)
{
    // Whether there is a detail is hashed beside its text, since a missing detail and an empty one
    // compare as different.
    return qHashMulti(seed, texts.message, texts.detail.value_or(QString()), texts.detail.has_value(),
                      static_cast<int>(texts.category), texts.place, texts.placeCount, texts.placesOpen,
                      texts.fixLabels);
}

} // namespace orvel
