// The operator notices the web service sends: the list as the notice rules
// leave it (a title of one line, a body with line feeds only, ids unique
// and ascending, links https only), and each notice's day as it is shown.
#include "fuzz_target.h"

#include "web/orvel_notice.h"

#include <QTimeZone>

ORVEL_FUZZ_TARGET(notices)
{
    using orvel::OrvelNotice;
    const auto notices =
        orvel::parseNotices(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ORVEL_FUZZ_OUTCOME([&] {
        if (!notices)
            return std::string("not a notice list");
        std::string line = "notices: " + std::to_string(notices->size());
        for (const OrvelNotice &notice : *notices)
            line += (&notice == &notices->first() ? ": " : ", ") + std::to_string(notice.id) + " " +
                    notice.title.toStdString() +
                    (notice.day ? " " + notice.dayText().toStdString() : "");
        return line;
    }());
    if (!notices)
        return;
    const QDateTime now(QDate(2026, 12, 24), QTime(12, 0), Qt::UTC);
    const QTimeZone tokyo("Asia/Tokyo");
    int64_t previous = 0;
    for (const OrvelNotice &notice : *notices) {
        ORVEL_FUZZ_CHECK(notice.id > previous);
        previous = notice.id;
        ORVEL_FUZZ_CHECK(!notice.title.isEmpty() || !notice.body.isEmpty());
        ORVEL_FUZZ_CHECK(!notice.title.contains(QLatin1Char('\n')) &&
                         !notice.title.contains(QLatin1Char('\r')));
        ORVEL_FUZZ_CHECK(!notice.body.contains(QLatin1Char('\r')));
        if (notice.url)
            ORVEL_FUZZ_CHECK(
                notice.url->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
        ORVEL_FUZZ_CHECK(notice.day.has_value() == notice.ageInDays(now, tokyo).has_value());
        ORVEL_FUZZ_CHECK(notice.day.has_value() ==
                         notice.dateText(QStringLiteral("ja_JP"), tokyo).has_value());
        ORVEL_FUZZ_CHECK(notice.day.has_value() == !notice.dayText().isEmpty());
    }
}
