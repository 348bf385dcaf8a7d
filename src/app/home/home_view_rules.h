#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// The home view's sizing and text rules, kept apart from the widgets so
// they can be checked without a screen.
namespace HomeViewRules {

// The user's display name in the user defaults, stored exactly as typed.
// It stays on this computer: nothing that is sent anywhere reads it.
inline constexpr const char *kDisplayNameKey = "orvel.user.displayName";

inline constexpr double kMinimumScale = 0.35;
inline constexpr double kMaximumScale = 1.0;

// The factor every scaled size of the view is multiplied by: the view's
// size against 1600 × 1000, held within 0.35 … 1.
double scale(double width, double height);

// The column of big buttons: 32 % of the view's width, held within 200 … 560.
double leftColumnWidth(double width);

// The recent list's largest height, from the bottom edge of each row (in
// the list's own coordinates) and the height the panel is given. None when
// nothing is measured yet or every row fits; otherwise the list ends half
// a row gap below the last row that fits with 26 points to spare.
std::optional<double> recentMaxHeight(const QList<double> &rowBottoms, double available,
                                      double scale);

struct FormatLine {
    QString title;
    QStringList items;

    friend bool operator==(const FormatLine &, const FormatLine &) = default;
};

// Splits the readable-formats sentence at its first colon (full-width, else
// ": ") into a title that keeps the colon and the items between slashes.
// Without a colon the whole text is the one item.
FormatLine splitFormatLine(const QString &text);

// "2026. 03. 07. 18:05": the local time with ASCII digits, whatever the
// interface language.
QString formatDate(const QDateTime &date);

} // namespace HomeViewRules

} // namespace orvel
