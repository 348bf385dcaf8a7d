#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace orvel {

// One announcement from the maker's web service, as the notice list rules
// leave it: a title of one line, a body with line feeds only, an optional
// calendar day and https link.
struct OrvelNotice {
    struct Day {
        int year = 0;
        int month = 0;
        int day = 0;
        friend bool operator==(const Day &, const Day &) = default;
    };

    int64_t id = 0;
    std::optional<Day> day;
    QString title;
    QString body;
    std::optional<QUrl> url;

    friend bool operator==(const OrvelNotice &, const OrvelNotice &) = default;

    static constexpr int kLongestTitle = 80;
    static constexpr int kLongestBody = 500;
    static constexpr int64_t kLargestNumericID = 9'007'199'254'740'991;

    // Whole days from the notice's day to the date of `now` in `zone`
    // (negative for a day still to come); none without a day.
    std::optional<int64_t> ageInDays(const QDateTime &now, const QTimeZone &zone) const;
    // The day in the locale's long date style ("2025年3月4日", "March 4,
    // 2025"); none without a day.
    std::optional<QString> dateText(const QString &localeName, const QTimeZone &zone) const;
    // "yyyy-MM-dd", or empty without a day.
    QString dayText() const;
};

// The list in a reply body; none when the body is not a notice list of this
// application. Bad elements are skipped, the rest sorted by id.
std::optional<QList<OrvelNotice>> parseNotices(const QByteArray &body);
std::optional<int64_t> parseNoticeID(const nlohmann::json &value);
std::optional<OrvelNotice::Day> parseNoticeDate(const QString &text);
std::optional<QUrl> noticeURL(const QString &text);
QString noticeTitle(const QString &text);
QString noticeBody(const QString &text);

} // namespace orvel
