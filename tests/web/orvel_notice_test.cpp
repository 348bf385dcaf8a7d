/*
 * Tests the rules that turn the JSON answer of the notice service into a list of notices. The
 * first tests take the field parsers one at a time: id, date, link, title and body, each of which
 * trims, shortens or rejects its input. parseNotices() is then given whole documents, where a bad
 * optional field costs just that field, a bad entry costs the entry, and a bad outer object makes
 * the whole result empty. The last test covers the age and the date text of a finished notice.
 */
#include "web/orvel_notice.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(OrvelNoticeTest, IdentifierRule)
{
    struct Case {
        const char *json;
        std::optional<int64_t> id;
    };
    // A JSON number is accepted up to 9007199254740991, which is 2^53 - 1; beyond that a double no
    // longer holds every integer. A string of digits is not bound by this and may go up to the
    // range of int64_t, which the twenty nines exceed. Strings must be plain ASCII digits, so
    // signs, spaces and full-width digits fail, while leading zeros are allowed. The id must be
    // above zero in both forms.
    const Case cases[] = {
        {"7", 7}, {"7.0", 7}, {"\"007\"", 7}, {"9007199254740991", 9007199254740991},
        {"9007199254740992", std::nullopt}, {"\"9007199254740992\"", 9007199254740992},
        {"7.5", std::nullopt}, {"0", std::nullopt}, {"-3", std::nullopt}, {"true", std::nullopt},
        {"\"+7\"", std::nullopt}, {"\" 7\"", std::nullopt}, {"\"7a\"", std::nullopt},
        {"\"７\"", std::nullopt}, {"\"0\"", std::nullopt}, {"\"\"", std::nullopt},
        {"\"99999999999999999999\"", std::nullopt}, {"null", std::nullopt}, {"[7]", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseNoticeID(nlohmann::json::parse(c.json)), c.id) << c.json;
}

TEST(OrvelNoticeTest, DateRule)
{
    using Day = OrvelNotice::Day;
    // Surrounding white space is dropped, and 29 February passes because 2024 is a leap year.
    EXPECT_EQ(parseNoticeDate(QStringLiteral(" \t2024-02-29 ")), (Day{2024, 2, 29}));
    // The form is strict: two digits for month and day, no time part, ASCII digits, and a day that
    // exists in the calendar.
    for (const char *bad : {"2025-02-29", "2025-2-03", "2025-02-03T10:00", "2025-13-01", "",
                            "２０２５-02-03", "2025--02-03"})
        EXPECT_FALSE(parseNoticeDate(QString::fromUtf8(bad))) << bad;
}

TEST(OrvelNoticeTest, LinkRule)
{
    // Only https with a host is accepted.
    EXPECT_FALSE(noticeURL(QStringLiteral("http://corvane.example/a")));
    EXPECT_FALSE(noticeURL(QStringLiteral("https://")));
    EXPECT_FALSE(noticeURL(QStringLiteral("javascript:alert(1)")));
    // Scheme and host are lowered, while path and query keep their case. value_or turns a rejected
    // link into an empty text, so the check fails cleanly instead of reading an empty optional.
    EXPECT_EQ(noticeURL(QStringLiteral("  HTTPS://Corvane.example/News?a=1 \n")).value_or(QUrl()).toString(),
              QStringLiteral("https://corvane.example/News?a=1"));
}

TEST(OrvelNoticeTest, TitleAndBodyRules)
{
    // Every run of white space, line breaks and U+2028 included, becomes one space, and the ends
    // are trimmed.
    EXPECT_EQ(noticeTitle(QStringLiteral("  First line \n\n\t Second\u2028")),
              QStringLiteral("First line Second"));
    EXPECT_EQ(noticeTitle(QString(100, QLatin1Char('t'))).size(), 80);
    // Characters, not code units: an emoji with a modifier is one.
    EXPECT_EQ(noticeTitle(QString(QStringLiteral("👍🏽")).repeated(90)), QStringLiteral("👍🏽").repeated(80));
    // Both CRLF and a lone CR become a line feed, and blank lines at either end are removed.
    EXPECT_EQ(noticeBody(QStringLiteral("\r\n\r\nline one\r\nline two\rline three\n\n")),
              QStringLiteral("line one\nline two\nline three"));
    EXPECT_EQ(noticeBody(QString(600, QLatin1Char('b'))).size(), 500);
}

TEST(OrvelNoticeTest, ParsingTheList)
{
    // The first entry with id 3 has neither title nor body and is dropped without using up the id,
    // so "Third" is taken. The string "3" is the same id and comes too late. Entry 1 is kept on
    // its body alone, without its bad date and link.
    const QByteArray body = R"({"app":"orvel","notices":[
        5,
        {"id":3,"title":"","body":""},
        {"id":3,"title":"Third","date":"2025-05-01","url":"https://corvane.example/n3"},
        {"id":"3","title":"Duplicate"},
        {"id":1,"body":"Only a body","date":"bad","url":"http://x"},
        {"title":"No id"}
    ],"extra":true})";
    const auto list = parseNotices(body);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    // The list is sorted by id, not left in the order of the document.
    EXPECT_EQ(list->at(0).id, 1);
    EXPECT_FALSE(list->at(0).day);
    EXPECT_FALSE(list->at(0).url);
    EXPECT_EQ(list->at(1).title, QStringLiteral("Third"));
    EXPECT_EQ(list->at(1).day, (OrvelNotice::Day{2025, 5, 1}));

    // A wrong or missing app, notices that are not an array, an outer array and invalid JSON give
    // no result at all. The valid empty list below is different: a result with no entries.
    for (const char *bad : {R"({"app":"other","notices":[]})", R"({"notices":[]})",
                            R"({"app":"orvel","notices":{}})", R"([{"app":"orvel"}])", "nope"})
        EXPECT_FALSE(parseNotices(bad)) << bad;
    EXPECT_EQ(parseNotices(R"({"app":"orvel","notices":[]})")->size(), 0);
}

TEST(OrvelNoticeTest, AgeAndDateText)
{
    OrvelNotice notice;
    notice.id = 1;
    // Without a day there is neither an age nor a date text.
    EXPECT_FALSE(notice.ageInDays(QDateTime::currentDateTimeUtc(), QTimeZone::utc()));
    EXPECT_FALSE(notice.dateText(QStringLiteral("ja_JP"), QTimeZone::utc()));
    notice.day = OrvelNotice::Day{2025, 3, 4};
    // 20:00 UTC on 3 March is already 4 March in Tokyo.
    const QDateTime evening(QDate(2025, 3, 3), QTime(20, 0), QTimeZone::utc());
    // The age compares calendar days in the given zone, so one moment can give 0 in Tokyo and -1
    // in UTC, where the notice's day is still to come.
    EXPECT_EQ(notice.ageInDays(evening, QTimeZone("Asia/Tokyo")), 0);
    EXPECT_EQ(notice.ageInDays(evening, QTimeZone::utc()), -1);
    EXPECT_EQ(notice.ageInDays(QDateTime(QDate(2025, 3, 18), QTime(1, 0), QTimeZone::utc()), QTimeZone::utc()), 14);

    // A zone behind UTC: if the day were treated as midnight UTC and then converted, the text
    // would say 3 March.
    const QTimeZone zone("America/Los_Angeles");
    EXPECT_EQ(notice.dateText(QStringLiteral("ja_JP"), zone), QStringLiteral("2025年3月4日"));
    EXPECT_EQ(notice.dateText(QStringLiteral("en_US"), zone), QStringLiteral("March 4, 2025"));
    EXPECT_EQ(notice.dateText(QStringLiteral("zh_Hans"), zone), QStringLiteral("2025年3月4日"));
    EXPECT_EQ(notice.dateText(QStringLiteral("ko_KR"), zone), QStringLiteral("2025년 3월 4일"));
}

} // namespace
