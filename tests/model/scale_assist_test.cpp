/*
 * Checks the scale assistant: which pitch it snaps to, its JSON form, and the text forms and
 * display texts of its enumerations and of the piano roll tools. In Lock mode snap searches
 * outward from the given pitch for one whose class, counted from the root, belongs to the scale.
 * The other modes return the pitch as it came. The JSON form stores the raw values, so changing
 * one would stop existing data from loading.
 */
#include "japanese_language_fixture.h"
#include "model/piano_roll_tool.h"
#include "model/scale_assist.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

ScaleAssist lock(ScaleType type, int64_t root)
{
    return ScaleAssist{ScaleAssistMode::Lock, type, root};
}

TEST(ScaleAssistTest, LockSnapsToTheNearestPitchUpwardFirst)
{
    // 60 and 0 are the same pitch class, so the results must match. 61 lies one step from both 60
    // and 62, and the tie goes upward.
    for (const int64_t root : {60, 0}) {
        const ScaleAssist major = lock(ScaleType::Major, root);
        EXPECT_EQ(major.snap(61), 62);
        EXPECT_EQ(major.snap(66), 67);
        EXPECT_EQ(major.snap(64), 64);
    }
    EXPECT_EQ(lock(ScaleType::MajorPent, 0).snap(127), 127);
    EXPECT_EQ(lock(ScaleType::MajorPent, 0).snap(126), 127);
    // The scale holds classes 2, 4, 6, 9 and 11. From 0, pitch -1 has class 11 and is nearer, but
    // it is out of range, so 2 wins.
    EXPECT_EQ(lock(ScaleType::MajorPent, 2).snap(0), 2); // below 0 is skipped
    EXPECT_EQ(lock(ScaleType::Major, -12).snap(61), 62); // only the pitch class counts
    // Nothing in range qualifies: unchanged.
    EXPECT_EQ(lock(ScaleType::Major, 0).snap(500), 500);
    // -2^63 is pitch class 4: E major, where C (60) is out and C# (61) is in.
    EXPECT_EQ(lock(ScaleType::Major, std::numeric_limits<int64_t>::min()).snap(60), 61);
}

TEST(ScaleAssistTest, OtherModesNeverChangeAPitch)
{
    for (ScaleAssistMode mode :
         {ScaleAssistMode::Off, ScaleAssistMode::Display, ScaleAssistMode::Warn}) {
        EXPECT_EQ((ScaleAssist{mode, ScaleType::Major, 0}).snap(61), 61);
    }
    EXPECT_EQ(ScaleAssist{}.mode, ScaleAssistMode::Off);
    EXPECT_EQ(ScaleAssist{}.scaleType, ScaleType::Major);
}

TEST(ScaleAssistTest, JsonForm)
{
    const ScaleAssist assist{ScaleAssistMode::Lock, ScaleType::Blues, 9};
    const QJsonObject json = assist.toJson();
    EXPECT_EQ(json.value(QStringLiteral("mode")).toString(), QStringLiteral("lock"));
    EXPECT_EQ(json.value(QStringLiteral("scaleType")).toString(), QStringLiteral("blues"));
    EXPECT_EQ(ScaleAssist::fromJson(json), assist);

    QJsonObject noRoot = json;
    noRoot.remove(QStringLiteral("rootPitch"));
    QString error;
    EXPECT_EQ(ScaleAssist::fromJson(noRoot, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    QJsonObject badType = json;
    // Raw values are case-sensitive, so "Blues" does not match "blues".
    badType.insert(QStringLiteral("scaleType"), QStringLiteral("Blues"));
    EXPECT_EQ(ScaleAssist::fromJson(badType), std::nullopt);
    QJsonObject fractionalRoot = json;
    // A fractional root is refused, not rounded to a whole pitch.
    fractionalRoot.insert(QStringLiteral("rootPitch"), 1.5);
    EXPECT_EQ(ScaleAssist::fromJson(fractionalRoot), std::nullopt);
}

TEST(ScaleAssistTest, EnumerationsRoundTripTheirRawValues)
{
    ASSERT_EQ(allScaleTypes().size(), 17);
    for (ScaleType type : allScaleTypes()) {
        EXPECT_EQ(scaleTypeFromRawValue(rawValue(type)), type);
        const QList<int> &classes = pitchClasses(type);
        // Each scale lists its classes in ascending order from the root, which is 0. A new scale
        // has to keep to this and also changes the count of 17 above.
        EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));
        EXPECT_EQ(classes.first(), 0);
    }
    EXPECT_EQ(rawValue(ScaleType::JapaneseYona), QStringLiteral("japanese-yonanuki"));
    EXPECT_EQ(pitchClasses(ScaleType::Okinawan), (QList<int>{0, 4, 5, 7, 11}));
    EXPECT_EQ(pitchClasses(ScaleType::Chromatic).size(), 12);
    EXPECT_EQ(scaleTypeFromRawValue(QStringLiteral("Major")), std::nullopt);
    for (ScaleAssistMode mode : allScaleAssistModes())
        EXPECT_EQ(scaleAssistModeFromRawValue(rawValue(mode)), mode);
    for (PianoRollTool tool : allPianoRollTools())
        EXPECT_EQ(pianoRollToolFromRawValue(rawValue(tool)), tool);
}

using EditorTextsTest = JapaneseLanguageFixture;

// The expected strings are Japanese, so these checks rely on the fixture for the language. The
// second argument of the tool's helpText selects between two texts for Arrow.
TEST_F(EditorTextsTest, DisplayNamesAndHelpTexts)
{
    EXPECT_EQ(displayName(ScaleType::Major), QStringLiteral("長調 (Major)"));
    EXPECT_EQ(displayName(ScaleAssistMode::Display), QStringLiteral("表示のみ"));
    EXPECT_EQ(helpText(ScaleAssistMode::Lock),
              QStringLiteral("スケール内のみ配置可能。移動も自動でスナップ。"));
    EXPECT_EQ(helpText(PianoRollTool::Eraser, true),
              QStringLiteral("消しゴム (D) — クリックまたはドラッグで音符を削除"));
    EXPECT_NE(helpText(PianoRollTool::Arrow, true), helpText(PianoRollTool::Arrow, false));
}

} // namespace
} // namespace orvel
