#pragma once

#include "model/validation_issue.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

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

    // What the rows share at one width and text size: where the text column
    // lies and how tall its lines and buttons are.
    struct Metrics
    {
        int mark = 0;
        int textLeft = 0;
        int textWidth = 0;  // the column the message and the detail wrap in
        int smallHeight = 0;
        int gridColumns = 1;
        int placeHeight = 0;
        int fixHeight = 0;
        static Metrics of(int width, const Fonts &fonts);
    };
    // The tops of a row's parts below its message, and its height; they
    // follow from the heights the message and the detail wrap to, whether
    // the places show and how many places and fixes there are.
    struct Stack
    {
        int detailTop = 0;
        int badgeTop = 0;
        int toggleTop = 0;
        int placesTop = 0;
        int fixesTop = 0;
        int height = 0;
    };
    static Stack stack(const ValidationIssue &issue, bool placesOpen, const Metrics &metrics, int messageHeight,
                       std::optional<int> detailHeight);
    // How tall `text` wraps in the text column, as make() measures the
    // message (in `metrics` of the message's font) and the detail.
    static QRect wrappedText(const QFontMetrics &font, const QString &text, int top, const Metrics &metrics);

    // `placeText` is the issue's place label; `placesOpen` whether the list
    // of places shows.
    static IssueRowLayout make(const ValidationIssue &issue, const QString &placeText, int width,
                               bool placesOpen, const Fonts &fonts);
    static bool hasPlacesSection(const ValidationIssue &issue) { return issue.jumpPlaces.size() >= 2; }
    static QString toggleText(const ValidationIssue &issue, bool open);
};

} // namespace orvel
