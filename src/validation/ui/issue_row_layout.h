#pragma once

#include "model/validation_issue.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

namespace orvel {

// Where everything of one issue row goes at a width, the text size and the
// places list open or closed; origin at the row's top left. The row ends
// with its divider.
struct IssueRowLayout
{
    static constexpr int kPadX = 12;
    static constexpr int kPadY = 10;
    static constexpr int kGap = 10;
    static constexpr int kMarkFrame = 18;
    static constexpr int kDividerIndent = 36;

    struct Fonts
    {
        QFont message;  // 14 at the standard size
        QFont small;    // 12: detail, badge, place, toggle, places
        QFont fix;      // 13: fix labels
        double markPoints = 14;
        int gridMinimum = 130;  // narrowest column of the places grid
        static Fonts current();
    };

    QRect mark;
    QRect message;
    QRect detail;     // empty without a detail
    QRect badge;
    QRect place;      // the place text, elided to fit
    QString placeText;
    QRect toggle;     // empty without a places section
    QList<QRect> places;
    QList<QRect> fixes;
    QRect arrow;
    int gridColumns = 0;
    int height = 0;

    // `placeText` is the issue's place label; `placesOpen` whether the list
    // of places shows.
    static IssueRowLayout make(const ValidationIssue &issue, const QString &placeText, int width,
                               bool placesOpen, const Fonts &fonts);
    static bool hasPlacesSection(const ValidationIssue &issue) { return issue.jumpPlaces.size() >= 2; }
    static QString toggleText(const ValidationIssue &issue, bool open);
};

} // namespace orvel
