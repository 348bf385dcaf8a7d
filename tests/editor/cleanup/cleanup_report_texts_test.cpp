// The report's texts: where a change was made, the quoted old and new
// lyrics, the counts in display order, and how tall the list may be.
#include "editor/cleanup/cleanup_report_texts.h"

#include "base/app_language.h"
#include "model/bar_ruler.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Lang = AppLanguage::Lang;

// The language is shared by the whole process, so each test saves it first and puts it back
// afterwards; otherwise the language a test sets would leak into the ones that follow.
class CleanupReportTextsTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = AppLanguage::shared().language(); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_previous); }

private:
    Lang m_previous = Lang::System;
};

// Fills in just the fields that cleanupPlaceText is tested on: the action label, the zero-based
// track index and the tick.
ConversionLogEntry entry(const QString &action, int64_t trackIndex, int64_t tick)
{
    ConversionLogEntry e;
    e.action = action;
    e.trackIndex = trackIndex;
    e.tick = tick;
    return e;
}

TEST_F(CleanupReportTextsTest, SongWideChangesNameTheWholeSongAndOthersTheirTrack)
{
    AppLanguage::shared().setLanguage(Lang::Ja);
    const BarRuler ruler(480, {TimeSignatureEvent{0, 4, 4}});
    // At 480 ticks per quarter a 4/4 bar is 1920 ticks, so this tick starts the second bar.
    const QString bar2 = ruler.positionLabel(1920);
    for (const char *label : {"テンポ重複解消", "テンポ異常値補正", "拍子分母補正", "拍子重複解消", "冒頭空小節切り詰め",
                              "拍子の位置を小節線へ合わせる"}) {
        // Track index 3 is set on purpose: a label not recognised as song-wide would show up as a
        // track name instead.
        EXPECT_EQ(cleanupPlaceText(entry(QString::fromUtf8(label), 3, 1920), ruler), QStringLiteral("曲全体 / ") + bar2)
            << label;
    }
    EXPECT_EQ(cleanupPlaceText(entry(QStringLiteral("記号除去"), 0, 1920), ruler), QStringLiteral("Tr.1 / ") + bar2);
    // An automatic fix of a pattern is a note's change, never the song's.
    EXPECT_EQ(cleanupPlaceText(entry(QStringLiteral("テンポ重複解消（自動修正）"), 1, 0), ruler),
              QStringLiteral("Tr.2 / ") + ruler.positionLabel(0));

    AppLanguage::shared().setLanguage(Lang::En);
    // The action stays in Japanese while the display language is English, so song-wide rows are
    // recognised by the stored label and not by its translation.
    EXPECT_TRUE(cleanupPlaceText(entry(QStringLiteral("テンポ重複解消"), 0, 0), ruler).startsWith(QStringLiteral("Whole song / ")));
}

TEST_F(CleanupReportTextsTest, QuotedTextsShowAnEmptyOneAsEmptyAndKeepTheirBrackets)
{
    AppLanguage::shared().setLanguage(Lang::Ja);
    EXPECT_EQ(cleanupQuotedText(QString()), QStringLiteral("「(空)」"));
    EXPECT_EQ(cleanupQuotedText(QStringLiteral("か")), QStringLiteral("「か」"));
    AppLanguage::shared().setLanguage(Lang::En);
    EXPECT_EQ(cleanupQuotedText(QString()), QStringLiteral("「(empty)」"));
    // The user's lyric is never looked up, even when it is a known key.
    EXPECT_EQ(cleanupQuotedText(QStringLiteral("(空)")), QStringLiteral("「(空)」"));
}

TEST_F(CleanupReportTextsTest, CountsRunFromTheLargestAndEqualCountsKeepTheirOrder)
{
    const TextMap<int64_t> counts{{QStringLiteral("a"), 2}, {QStringLiteral("b"), 9}, {QStringLiteral("c"), 2},
                                  {QStringLiteral("d"), 5}, {QStringLiteral("e"), 2}};
    // 9 and 5 come first, then the three entries of 2, whose order must not be changed by the
    // sort.
    const QList<CleanupCountRow> rows = cleanupCountRows(counts);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (CleanupCountRow{QStringLiteral("b"), 9}));
    EXPECT_EQ(rows[1], (CleanupCountRow{QStringLiteral("d"), 5}));
    // The twos come in the order the table yields them.
    QStringList twos;
    // The expected order is read from the map itself, so the test does not depend on how the map
    // orders its keys.
    for (const auto &[label, count] : counts) {
        if (count == 2)
            twos.append(label);
    }
    EXPECT_EQ((QStringList{rows[2].label, rows[3].label, rows[4].label}), twos);
    EXPECT_TRUE(cleanupCountRows({}).isEmpty());
}

TEST_F(CleanupReportTextsTest, TheEntryListEndsAtARowWithinTheLimit)
{
    // Fifty rows of 27 points each; the eighth ends at 216 and the ninth at 243, so 216 is the
    // last row end within 220.
    QList<double> fifty;
    for (int i = 1; i <= 50; ++i)
        fifty.append(i * 27.0);
    QList<double> allButOne = fifty;
    allButOne.removeLast();
    // Each case gives the measured row bottoms, the total number of rows and the expected height
    // for a limit of 220. When every row is measured and the lowest ends no more than one point
    // past the limit, the answer is the full limit, even for a short list. Otherwise it is the
    // lowest bottom within the limit, as 110 for {110, 222}, or the limit itself when no bottom
    // fits.
    const struct {
        const char *name;
        QList<double> bottoms;
        qsizetype count;
        double height;
    } cases[] = {
        {"nothing measured", {}, 10, 220},
        {"no rows", {}, 0, 220},
        {"all measured, lowest at the limit", {100, 200, 220}, 3, 220},
        {"all measured, lowest one past the limit", {110, 221}, 2, 220},
        {"all measured, short list", {30, 60}, 2, 220},
        {"fifty rows past the limit", fifty, 50, 216},
        {"some measured past the limit", allButOne, 50, 216},
        {"all measured, lowest two past the limit", {110, 222}, 2, 110},
        {"none within the limit", {230, 460}, 5, 220},
        {"not all measured, all within", {50, 100}, 5, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entriesListHeight(c.bottoms, c.count, 220), c.height) << c.name;
}

} // namespace
} // namespace orvel
