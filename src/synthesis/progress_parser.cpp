#include "synthesis/progress_parser.h"

#include "base/app_language.h"

#include <QRegularExpression>

#include <memory>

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

const StageRow *stageOf(const QString &line)
{
    const QString lower = line.toLower();
    for (const StageRow &row : kStages)
        if (lower.contains(QLatin1String(row.keyword)))
            return &row;
    return nullptr;
}

std::optional<double> percentageOf(const QString &line)
{
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*%"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression counter(QStringLiteral("\\[(\\d+)/(\\d+)\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The patterns are tried only on lines holding their marks: a run may
    // print millions of lines.
    if (const auto m = line.contains(QLatin1Char('%')) ? percent.match(line) : QRegularExpressionMatch();
        m.hasMatch()) {
        bool ok = false;
        const double value = m.captured(1).toDouble(&ok);
        if (ok)
            return std::min(value, 100.0);
    }
    if (const auto m = line.contains(QLatin1Char('[')) ? counter.match(line) : QRegularExpressionMatch();
        m.hasMatch()) {
        bool okDone = false, okTotal = false;
        const double done = m.captured(1).toDouble(&okDone);
        const double total = m.captured(2).toDouble(&okTotal);
        if (okDone && okTotal && total > 0)
            return done / total * 100.0; // a counter may run past its total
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
