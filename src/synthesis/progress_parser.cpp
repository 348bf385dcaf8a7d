#include "synthesis/progress_parser.h"

#include "base/app_language.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <memory>
#include <string_view>

namespace orvel {
namespace {

struct StageRow {
    const char *keyword;
    const char *stage; // Japanese key of the stage text
    double percentage;
};

// Searched in this order; the first keyword found anywhere in the line wins.
const StageRow kStages[] = {
    {"musicxmltolabel", "ラベル変換", 10},
    {"label", "ラベル処理", 15},
    {"timing", "タイミング", 25},
    {"neutrino", "ニューラル推論", 70},
    {"world", "WORLDボコーダー", 95},
    {"nsf", "NSFボコーダー", 95},
    {"output", "出力", 100},
};

// The keywords are ASCII: the line is lowered into bytes on the stack
// (anything else stands as a zero), as a run may print millions of lines
// and a lowered copy of each costs more than the search.
const StageRow *stageOf(const QString &line)
{
    QVarLengthArray<char, 256> lower(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        lower[i] = c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + 'a')
                   : c < 0x80             ? static_cast<char>(c)
                                          : '\0';
    }
    const std::string_view text(lower.data(), static_cast<size_t>(lower.size()));
    for (const StageRow &row : kStages)
        if (text.find(row.keyword) != std::string_view::npos)
            return &row;
    return nullptr;
}

// A number the patterns matched (ASCII digits, maybe with a point), read
// without QString::toDouble's locale machinery, which costs more than the
// match: a run may print millions of counters. None when out of range.
std::optional<double> matchedNumber(QStringView digits)
{
    std::array<char, 64> bytes{};
    if (digits.size() > static_cast<qsizetype>(bytes.size())) {
        bool ok = false;
        const double value = digits.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    for (qsizetype i = 0; i < digits.size(); ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(digits[i].unicode());
    double value = 0;
    const char *end = bytes.data() + digits.size();
    const auto [stop, error] = std::from_chars(bytes.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// "[" before a digit: every standard-error line starts with "[STDERR]".
bool holdsCounterMark(const QString &line)
{
    for (qsizetype at = line.indexOf(QLatin1Char('[')); at >= 0 && at + 1 < line.size();
         at = line.indexOf(QLatin1Char('['), at + 1)) {
        if (line[at + 1] >= QLatin1Char('0') && line[at + 1] <= QLatin1Char('9'))
            return true;
    }
    return false;
}

std::optional<double> percentageOf(const QString &line)
{
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*%"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression counter(QStringLiteral("\\[(\\d+)/(\\d+)\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The patterns are tried only on lines holding their marks: a run may
    // print millions of lines.
    if (const auto m =
            line.contains(QLatin1Char('%')) ? percent.match(line) : QRegularExpressionMatch();
        m.hasMatch()) {
        if (const std::optional<double> value = matchedNumber(m.capturedView(1)))
            return std::min(*value, 100.0);
    }
    if (const auto m = holdsCounterMark(line) ? counter.match(line) : QRegularExpressionMatch();
        m.hasMatch()) {
        const std::optional<double> done = matchedNumber(m.capturedView(1));
        const std::optional<double> total = matchedNumber(m.capturedView(2));
        if (done && total && *total > 0)
            return *done / *total * 100.0; // a counter may run past its total
    }
    return std::nullopt;
}

double monotonicSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

ProgressParser::ProgressParser() : ProgressParser(&monotonicSeconds) {}

ProgressParser::ProgressParser(Clock clock) : m_clock(std::move(clock)) {}

std::optional<ProgressInfo> ProgressParser::parse(const QString &line)
{
    const StageRow *row = stageOf(line);
    if (const auto p = percentageOf(line))
        return record(*p, row ? AppLanguage::shared().localized(QString::fromUtf8(row->stage))
                              : QString());
    if (row)
        return record(row->percentage,
                      AppLanguage::shared().localized(QString::fromUtf8(row->stage)));
    return std::nullopt;
}

ProgressInfo ProgressParser::record(double percentage, const QString &stage)
{
    const double now = m_clock();
    if (!m_startTime)
        m_startTime = now;
    ProgressInfo info{percentage, stage, std::nullopt};
    if (percentage > 1) {
        const double elapsed = now - *m_startTime;
        info.eta = std::max(0.0, elapsed / (percentage / 100.0) - elapsed);
    }
    m_lastPercentage = percentage;
    return info;
}

} // namespace orvel
