#pragma once

#include "model/bar_ruler.h"
#include "model/validation_issue.h"
#include "validation/ui/row_delegate.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// Everything one issue row draws, apart from what every row changes with
// at once (the look, the text size, the interface language, the list's
// width): two rows with equal contents draw alike, so a row whose content
// is what it was when it was drawn need not be drawn again after a check.
struct IssueRowContent
{
    // What the row's layout follows from (IssueRowLayout::make).
    struct Texts
    {
        QString message;
        std::optional<QString> detail;
        ValidationIssue::Category category = ValidationIssue::Category::importNotice;
        QString place;
        qsizetype placeCount = 0;
        bool placesOpen = false;
        QStringList fixLabels;

        friend bool operator==(const Texts &, const Texts &) = default;
    };

    Texts texts;
    ValidationIssue::Severity severity = ValidationIssue::Severity::info;
    // The labels of the place buttons, shown while the places are open.
    QStringList placeLabels;
    QStringList fixSymbols;
    // Whether the fix buttons take clicks; a row without fixes counts as
    // taking them, as it draws alike either way.
    bool fixesEnabled = true;
    bool hovered = false;
    // The part of the row held down under the pointer, if any.
    RowTarget pressed;

    friend bool operator==(const IssueRowContent &, const IssueRowContent &) = default;

    // The content of `issue`'s row: its place `place` (ValidationIssue::
    // placeLabel), its places' texts told by `ruler`, the pointer's state as
    // `hovered` and `pressed` say.
    static IssueRowContent of(const ValidationIssue &issue, const BarRuler &ruler, const QString &place,
                              bool placesOpen, bool fixesEnabled, bool hovered, RowTarget pressed);
    // Its texts alone, what its layout is found by.
    static Texts textsOf(const ValidationIssue &issue, const QString &place, bool placesOpen);
};

size_t qHash(const IssueRowContent::Texts &texts, size_t seed = 0);

} // namespace orvel

Q_DECLARE_METATYPE(orvel::IssueRowContent)
