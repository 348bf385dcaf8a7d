// The options a run starts from and the report every pass records into.
#include "validation/cleanup/cleanup_options.h"
#include "validation/cleanup/cleanup_report.h"
#include "validation/cleanup/cleanup_stage.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(CleanupOptionsTest, DefaultsHaveEverySwitchOnButTheSokuonFold)
{
    // The 26 switches that are on and standaloneSokuon make 27 in all. A new switch changes the
    // count below even when its default is on.
    const CleanupOptions defaults;
    int on = 0;
    for (const CleanupSwitch option : CleanupOptions::allSwitches()) {
        on += defaults.isOn(option) ? 1 : 0;
        EXPECT_EQ(defaults.isOn(option), option != CleanupSwitch::standaloneSokuon)
            << CleanupOptions::name(option).toStdString();
    }
    EXPECT_EQ(on, 26);
    const CleanupOptions off = CleanupOptions::allOff();
    for (const CleanupSwitch option : CleanupOptions::allSwitches())
        EXPECT_FALSE(off.isOn(option));
    CleanupOptions one = off;
    // Setting a switch through its enum value must reach the member of the same name, which the
    // next line reads directly.
    one.setOn(CleanupSwitch::timeSigDedup, true);
    EXPECT_TRUE(one.timeSigDedup);
    EXPECT_EQ(CleanupOptions::name(CleanupSwitch::timeSigDedup), QStringLiteral("timeSigDedup"));
}

TEST(CleanupOptionsTest, TheRunOrderHoldsTwentyOneStagesAndNoneForTheSixInertSwitches)
{
    const QList<CleanupStage> &stages = CleanupStage::runOrder();
    ASSERT_EQ(stages.size(), 21);
    EXPECT_EQ(stages.first().title, QStringLiteral("濁点正規化（NFC）"));
    EXPECT_EQ(stages.last().title, QStringLiteral("冒頭空小節切り詰め"));
    QSet<CleanupSwitch> selecting;
    for (const CleanupStage &stage : stages)
        selecting.insert(stage.option);
    // As many different switches as stages means that no two stages share a switch. These 21 and
    // the six inert ones below account for the 27 switches.
    EXPECT_EQ(selecting.size(), 21);
    for (const CleanupSwitch inert : {CleanupSwitch::pitchOutOfRange, CleanupSwitch::orphanTie,
                                      CleanupSwitch::slurNumbering, CleanupSwitch::tempoInvalid,
                                      CleanupSwitch::timeSigDenom, CleanupSwitch::emptyTailBars})
        EXPECT_FALSE(selecting.contains(inert));
    // The defaults turn off standaloneSokuon, which has a stage of its own, so 21 − 1 = 20 stages
    // are selected.
    EXPECT_EQ(CleanupStage::selected(CleanupOptions{}).size(), 20);
}

TEST(CleanupReportTest, ANewReportIsEmptyAndCountsGrowByRowOrByTheStatedNumber)
{
    CleanupReport report;
    EXPECT_TRUE(report.byCategory.isEmpty());
    EXPECT_TRUE(report.entries.isEmpty());
    EXPECT_TRUE(report.pendingDecisions.isEmpty());
    EXPECT_TRUE(report.keepWhole.isEmpty());
    EXPECT_FALSE(report.sungNotesBecameZero);
    // Nothing has run yet, so the report must span no time.
    EXPECT_EQ(report.startTime, report.endTime);
    EXPECT_EQ(report.totalCount(), 0);

    const QUuid note = QUuid::createUuid();
    // Two rows for the same note, tick and action are kept apart: each adds one to its category
    // and gets an id of its own.
    report.record(note, 2, 480, QStringLiteral("記号除去"), QStringLiteral("あ!"), QStringLiteral("あ"));
    report.record(note, 2, 480, QStringLiteral("記号除去"), QStringLiteral("い!"), QStringLiteral("い"));
    report.recordSongWide(960, QStringLiteral("テンポ重複解消"), QStringLiteral("♩=1・♩=2・♩=3"),
                          QStringLiteral("♩=3"));
    // A song-wide row doesn't count by itself, so the caller states the number. Here one row
    // covers three tempos becoming one, which counts as 2.
    report.bump(QStringLiteral("テンポ重複解消"), 2);
    EXPECT_EQ(report.byCategory.value(QStringLiteral("記号除去")), 2);
    EXPECT_EQ(report.byCategory.value(QStringLiteral("テンポ重複解消")), 2);
    // The total adds up the category counts, 2 + 2 = 4, and so differs from the three rows below.
    EXPECT_EQ(report.totalCount(), 4);

    ASSERT_EQ(report.entries.size(), 3);
    EXPECT_EQ(report.entries[0].noteID, note);
    EXPECT_EQ(report.entries[0].trackIndex, 2);
    EXPECT_EQ(report.entries[0].tick, 480);
    EXPECT_NE(report.entries[0].id, report.entries[1].id);
    // A song-wide row names no note and the first track.
    EXPECT_NE(report.entries[2].noteID, note);
    // The id of a song-wide row is not null, so a null check can't tell such a row from a note's
    // row.
    EXPECT_FALSE(report.entries[2].noteID.isNull());
    EXPECT_EQ(report.entries[2].trackIndex, 0);
    EXPECT_TRUE(report.entries[2].timestamp.isValid());
}

} // namespace
} // namespace orvel
