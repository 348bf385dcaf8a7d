#include "synthesis/bounded_synthesis_log.h"

#include "base/app_language.h"
#include "synthesis/synthesis_gate.h"

#include <gtest/gtest.h>

namespace orvel {
namespace bounded_log_test {
namespace {

using Log = BoundedSynthesisLog;

QString progressLine(qsizetype i) { return QStringLiteral("[%1/9] predicting frame block").arg(i); }

qsizetype charsOf(const QStringList &lines)
{
    qsizetype chars = 0;
    for (const QString &line : lines)
        chars += line.size();
    return chars;
}

QString leftOutLine(int64_t count)
{
    return AppLanguage::shared().localizedFormat(
        QStringLiteral("⋯ %d 行を省きました（NEUTRINO が小節を名指した行は残しています）⋯"),
        {FormatArg(static_cast<long long>(count))});
}

class BoundedSynthesisLogTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
};

// Up to its bound the log is every line as it came.
TEST_F(BoundedSynthesisLogTest, AShortRunKeepsEveryLine)
{
    QStringList lines;
    for (qsizetype i = 0; i < Log::kHeadLines + Log::kTailLines + Log::kTailSlack; ++i)
        lines.append(progressLine(i));
    const Log log(lines);
    EXPECT_EQ(log.lines(), lines);
    EXPECT_EQ(log.leftOut(), 0);
}

// Millions of lines: the first and the last are kept, with the count of
// those left out between them, and the log never grows past its bound
// while it fills.
TEST_F(BoundedSynthesisLogTest, ALongRunKeepsItsFirstAndLastLines)
{
    constexpr qsizetype total = 300'000;
    Log log;
    qsizetype longest = 0;
    for (qsizetype i = 0; i < total; ++i) {
        log.append(progressLine(i));
        longest = std::max(longest, log.lines().size());
    }
    EXPECT_LE(longest, Log::kMaxLines);
    const QStringList &lines = log.lines();
    ASSERT_GT(lines.size(), Log::kHeadLines + Log::kTailLines);
    for (qsizetype i : {qsizetype{0}, Log::kHeadLines - 1})
        EXPECT_EQ(lines[i], progressLine(i));
    const qsizetype tail = lines.size() - Log::kHeadLines - 1;
    EXPECT_GE(tail, Log::kTailLines);
    EXPECT_EQ(lines.last(), progressLine(total - 1));
    EXPECT_EQ(lines[Log::kHeadLines + 1], progressLine(total - tail));
    EXPECT_EQ(log.leftOut(), total - Log::kHeadLines - tail);
    EXPECT_EQ(lines[Log::kHeadLines], leftOutLine(log.leftOut()));
}

// A left-out line naming a bar stays, once per bar, in the order it came,
// after the left-out count; so do NEUTRINO's note of the rest bar it added
// and lyrics named in Japanese. Bars no score of Orvel's can have, and bars
// already kept, go with the rest. What the analysis reads is the same.
TEST_F(BoundedSynthesisLogTest, LeftOutLinesNamingBarsStayOncePerBar)
{
    const struct {
        const char *line;
        bool kept;
    } rows[] = {
        {"[STDERR] ERROR: inference failed in measure 7", true},
        {"[STDERR] Undefined lyric `ゐ` in measure 3", true},
        {"[STDERR] ERROR: inference failed in measure 7", false},
        {"[STDERR] 3小節目に未定義の歌詞「ゑ」", false},
        {"5小節目に未定義の歌詞「ゑ」", true},
        {"[STDERR] ERROR: inference failed in measure 2002", false},
        {"[STDERR] ERROR: inference failed in measure 0", false},
        {"Added a rest to the first measure", true},
        {"Added a rest to the first measure", false},
        {"[STDERR] ERROR: frame 12: acoustic feature out of range", false},
    };
    Log log;
    QStringList everything;
    auto add = [&](const QString &line) {
        log.append(line);
        everything.append(line);
    };
    for (qsizetype i = 0; i < Log::kHeadLines; ++i)
        add(progressLine(i));
    for (const auto &row : rows) {
        add(QString::fromUtf8(row.line));
        for (int i = 0; i < 100; ++i)
            add(progressLine(i));
    }
    // Enough lines after them that every row is left out.
    for (qsizetype i = 0; i < Log::kTailLines + Log::kTailSlack; ++i)
        add(progressLine(i));

    const QStringList &lines = log.lines();
    QStringList kept;
    for (const auto &row : rows) {
        if (row.kept)
            kept.append(QString::fromUtf8(row.line));
    }
    ASSERT_GT(lines.size(), Log::kHeadLines + 1 + kept.size());
    EXPECT_EQ(lines[Log::kHeadLines], leftOutLine(log.leftOut()));
    EXPECT_EQ(lines.mid(Log::kHeadLines + 1, kept.size()), kept);
    for (const auto &row : rows) {
        if (!row.kept)
            EXPECT_EQ(lines.count(QString::fromUtf8(row.line)),
                      kept.contains(QString::fromUtf8(row.line)) ? 1 : 0)
                << row.line;
    }
    const qsizetype shown = lines.size() - 1;
    EXPECT_EQ(shown + log.leftOut(), everything.size());

    const SynthesisGate::ParsedLog all = SynthesisGate::parseLog(everything);
    const SynthesisGate::ParsedLog bounded = SynthesisGate::parseLog(lines);
    EXPECT_EQ(bounded.addedRest, all.addedRest);
    QList<int64_t> allBars, keptBars;
    for (const SynthesisGate::LogHit &hit : all.hits) {
        if (hit.measure >= 1 && hit.measure <= 2001 && !allBars.contains(hit.measure))
            allBars.append(hit.measure);
    }
    for (const SynthesisGate::LogHit &hit : bounded.hits) {
        if (!keptBars.contains(hit.measure))
            keptBars.append(hit.measure);
    }
    EXPECT_EQ(keptBars, allBars);
}

// Lines as long as the runner passes on: the characters are bounded too,
// and the newest line is always there.
TEST_F(BoundedSynthesisLogTest, LongLinesAreBoundedByTheirCharacters)
{
    const QString huge(qsizetype{1} << 20, QLatin1Char('x'));
    Log log;
    qsizetype most = 0;
    for (int i = 0; i < 40; ++i) {
        log.append(huge + QString::number(i));
        most = std::max(most, charsOf(log.lines()));
    }
    EXPECT_LE(most, Log::kHeadChars + Log::kTailChars + Log::kTailSlackChars + 2 * huge.size());
    EXPECT_EQ(log.lines().last(), huge + QString::number(39));
    EXPECT_EQ(log.lines().first(), huge + QString::number(0));
    EXPECT_GT(log.leftOut(), 0);
}

} // namespace
} // namespace bounded_log_test
} // namespace orvel
