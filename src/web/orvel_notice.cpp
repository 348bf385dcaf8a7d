/*
 * Turns the service's JSON reply into checked notices and formats their dates. parseNotices walks
 * the list and passes each field to its own parser: a bad id drops the element, while a bad date
 * or link just leaves that field unset. Titles and bodies are tidied and cut to their limits
 * before the test for empty content. The methods of OrvelNotice then work from the stored calendar
 * day, which has no time zone of its own, so callers supply one.
 */
#include "web/orvel_notice.h"

#include "base/unicode_text.h"

#include <nlohmann/json.hpp>

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <QDate>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

using Json = nlohmann::json;

bool isLineBreak(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// Spaces and tabs: white space that does not break a line.
bool isBlank(char32_t c)
{
    return UnicodeText::isWhitespaceOrNewline(c) && !isLineBreak(c);
}

// Counts in the units of splitIntoCharacters, not in UTF-16 code units, so the limits hold for
// characters.
QString firstCharacters(const QString &text, int count)
{
    const QStringList characters = UnicodeText::splitIntoCharacters(text);
    if (characters.size() <= count)
        return text;
    return characters.mid(0, count).join(QString());
}

// A missing key and a value of another type both give an empty text, so a number as title counts
// as no title.
QString text(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString noticeTitle(const QString &raw)
{
    QStringList lines;
    QString line;
    const std::u32string scalars = UnicodeText::scalars(raw);
    for (size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (isLineBreak(c)) {
            // A carriage return with its line feed is one break.
            if (c == 0x0D && i + 1 < scalars.size() && scalars[i + 1] == 0x0A)
                ++i;
            lines.append(line);
            line.clear();
            continue;
        }
        line += UnicodeText::fromScalar(c);
    }
    // The last line has no break after it, so the loop has not stored it yet.
    lines.append(line);
    QStringList kept;
    for (const QString &l : lines) {
        const QString trimmed = UnicodeText::trimmed(l, isBlank);
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    // Cut after joining, so the limit covers the whole title: "A", a blank line and " B " become
    // "A B".
    return firstCharacters(kept.join(QLatin1Char(' ')), OrvelNotice::kLongestTitle);
}

QString noticeBody(const QString &raw)
{
    QString body = raw;
    // Pairs go first; the other way round each of them would turn into two line feeds.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trimmed before the cut, so blanks at the start do not use up the 500 characters.
    return firstCharacters(UnicodeText::trimmedOfWhitespace(body), OrvelNotice::kLongestBody);
}

std::optional<int64_t> parseNoticeID(const Json &value)
{
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        // The digit test keeps out signs and blanks, which toLongLong might accept. Leading zeros
        // pass, so "007" is 7.
        if (s.empty() || s.size() > 19 ||
            !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        bool ok = false;
        const qlonglong n = QByteArray::fromStdString(s).toLongLong(&ok, 10);
        // Nineteen digits can still overflow: "9999999999999999999" fails here, while
        // "9223372036854775807" is taken.
        if (!ok || n == 0)
            return std::nullopt;
        return int64_t(n);
    }
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            // Compared as unsigned, because a value above the int64_t range would turn negative if
            // converted first.
            const uint64_t u = value.get<uint64_t>();
            if (u < 1 || u > uint64_t(OrvelNotice::kLargestNumericID))
                return std::nullopt;
            return int64_t(u);
        }
        const int64_t n = value.get<int64_t>();
        if (n < 1 || n > OrvelNotice::kLargestNumericID)
            return std::nullopt;
        return n;
    }
    if (value.is_number_float()) {
        // 5.0 is taken as 5 and 5.5 is refused. The range is tested before the cast, since casting
        // a double that does not fit is undefined. Up to kLargestNumericID, 2^53 - 1, a double
        // holds each whole number exactly.
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::round(d) || d < 1 ||
            d > double(OrvelNotice::kLargestNumericID))
            return std::nullopt;
        return int64_t(d);
    }
    return std::nullopt;
}

std::optional<OrvelNotice::Day> parseNoticeDate(const QString &raw)
{
    const QString trimmed = UnicodeText::trimmed(raw, isBlank);
    const QStringList pieces = trimmed.split(QLatin1Char('-'));
    // Lengths are fixed, so "2025-3-4" is refused.
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2)
        return std::nullopt;
    for (const QString &piece : pieces)
        for (QChar c : piece)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    const int year = pieces[0].toInt(), month = pieces[1].toInt(), day = pieces[2].toInt();
    // Refuses days the calendar lacks, such as 2025-02-29.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return OrvelNotice::Day{year, month, day};
}

std::optional<QUrl> noticeURL(const QString &raw)
{
    const QString trimmed = UnicodeText::trimmedOfWhitespace(raw);
    if (!trimmed.toLower().startsWith(QLatin1String("https://")))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QList<OrvelNotice>> parseNotices(const QByteArray &body)
{
    // With exceptions turned off, broken JSON comes back as a discarded value.
    const Json root = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto app = root.find("app");
    if (app == root.end() || !app->is_string() || app->get<std::string>() != "orvel")
        return std::nullopt;
    const auto list = root.find("notices");
    if (list == root.end() || !list->is_array())
        return std::nullopt;
    QList<OrvelNotice> notices;
    QSet<int64_t> taken;
    for (const Json &element : *list) {
        if (!element.is_object())
            continue;
        const auto idValue = element.find("id");
        const auto id = idValue == element.end() ? std::nullopt : parseNoticeID(*idValue);
        if (!id || *id < 1)
            continue;
        OrvelNotice notice;
        notice.id = *id;
        notice.title = noticeTitle(text(element, "title"));
        notice.body = noticeBody(text(element, "body"));
        if (notice.title.isEmpty() && notice.body.isEmpty())
            continue;
        notice.day = parseNoticeDate(text(element, "date"));
        notice.url = noticeURL(text(element, "url"));
        // The first usable element with an id wins. Ids are recorded only after the content test,
        // so an empty element does not block a later one with the same id.
        if (taken.contains(notice.id))
            continue;
        taken.insert(notice.id);
        notices.append(notice);
    }
    std::stable_sort(notices.begin(), notices.end(),
                     [](const OrvelNotice &a, const OrvelNotice &b) { return a.id < b.id; });
    return notices;
}

std::optional<int64_t> OrvelNotice::ageInDays(const QDateTime &now, const QTimeZone &zone) const
{
    if (!day)
        return std::nullopt;
    const QDate today = now.toTimeZone(zone).date();
    const QDate published(day->year, day->month, day->day);
    if (!today.isValid() || !published.isValid())
        return std::nullopt;
    // From 2025-03-04 to 2025-03-18 this is 14, which NoticeQueue::merge still keeps with a
    // maxAgeDays of 14.
    return published.daysTo(today);
}

std::optional<QString> OrvelNotice::dateText(const QString &localeName, const QTimeZone &zone) const
{
    if (!day)
        return std::nullopt;
    // Noon is used because midnight can be missing on a day when clocks change. The formatter gets
    // the same zone, so it shows the same day.
    const QDateTime noon(QDate(day->year, day->month, day->day), QTime(12, 0), zone);
    if (!noon.isValid())
        return std::nullopt;
    const QString zoneID = QString::fromLatin1(zone.id());
    UErrorCode status = U_ZERO_ERROR;
    // Without the keyword some locales would use another calendar; Thai, for one, counts Buddhist
    // years.
    const QByteArray locale = localeName.toLatin1() + "@calendar=gregorian";
    UDateFormat *format =
        udat_open(UDAT_NONE, UDAT_LONG, locale.constData(),
                  reinterpret_cast<const UChar *>(zoneID.utf16()), int32_t(zoneID.size()), nullptr,
                  0, &status);
    if (U_FAILURE(status) || !format)
        return std::nullopt;
    UChar buffer[128];
    const int32_t length =
        udat_format(format, UDate(noon.toMSecsSinceEpoch()), buffer, 128, nullptr, &status);
    // Closed before the result is checked, so the failure return does not leak the formatter.
    udat_close(format);
    if (U_FAILURE(status) || length <= 0 || length > 128)
        return std::nullopt;
    // The length is passed because a text that fills the buffer exactly has no closing zero.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

QString OrvelNotice::dayText() const
{
    if (!day)
        return {};
    return QDate(day->year, day->month, day->day).toString(Qt::ISODate);
}

} // namespace orvel
