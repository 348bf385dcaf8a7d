/*
 * Checks how VOCALOID controller points are sorted into the lists of ImportFindings.
 * addVocaloidControllerCurves takes a map from controller name to points, plus the notes, and
 * fills pitchWhole for bends of whole semitones, silent for notes without volume, and curves for
 * what remains. The last test covers the two helpers that order the points and look up the value
 * held over a note.
 */
#include "import/vocaloid/vocaloid_controller_curves.h"

#include "import/import_findings.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

NoteEvent note(int64_t tick, int64_t duration = 480)
{
    return NoteEvent(tick, duration, 60, 100, QStringLiteral("ら"));
}

TEST(VocaloidControllerCurvesTest, WholeSemitoneBendsAreRecordedPerNote)
{
    // Cents are PIT / 8191 * PBS * 100 for upward bends and PIT / 8192 * PBS * 100 for downward
    // ones. 4096 with range 2 gives 100.01, near enough to one semitone. 8191 with range 25 is
    // exactly 25 semitones, yet is left to the curve because 24 is the largest bend recorded.
    const struct {
        int64_t pit;
        int64_t pbs;
        std::optional<int64_t> semis; // none: left to the pitch curve
    } cases[] = {
        {4096, 2, 1},            // about 100.01 cents
        {2048, 2, std::nullopt}, // about 50 cents
        {-8192, 12, -12},        // exactly -1200 cents
        {8191, 24, 24},          // exactly 2400 cents
        {8191, 25, std::nullopt},
    };
    for (const auto &c : cases) {
        // Packs both inputs into one number for the failure message: PIT 4096 with PBS 2 shows as
        // 409602.
        SCOPED_TRACE(c.pit * 100 + c.pbs);
        ImportFindings findings;
        const NoteEvent n = note(480);
        ControllerMap map;
        map[QStringLiteral("PIT")] = {{0, c.pit}};
        map[QStringLiteral("PBS")] = {{0, c.pbs}};
        findings.addVocaloidControllerCurves(map, {n});
        if (c.semis) {
            ASSERT_EQ(findings.pitchWhole.size(), 1);
            EXPECT_EQ(findings.pitchWhole[0].semis, *c.semis);
            // The bend point lies before the note, outside the recorded note.
            ASSERT_EQ(findings.curves.size(), 1);
        } else {
            EXPECT_TRUE(findings.pitchWhole.isEmpty());
            ASSERT_EQ(findings.curves.size(), 1);
            EXPECT_EQ(findings.curves[0].name, QStringLiteral("ピッチ曲線"));
        }
    }
}

TEST(VocaloidControllerCurvesTest, BendInsideARecordedNoteIsNotAlsoACurve)
{
    ImportFindings findings;
    ControllerMap map;
    // The bend starts with the note and returns to 0 at 960, exactly its end, so no point is left
    // over for a curve. PBS is absent, so its default range applies.
    map[QStringLiteral("PIT")] = {{480, 4096}, {960, 0}};
    findings.addVocaloidControllerCurves(map, {note(480)});
    EXPECT_EQ(findings.pitchWhole.size(), 1);
    EXPECT_TRUE(findings.curves.isEmpty());
}

TEST(VocaloidControllerCurvesTest, SilenceNeedsDynamicsAtZeroOverTheWholeNote)
{
    ImportFindings findings;
    ControllerMap map;
    // DYN stays 0 for the first note, ticks 0 to 480, but changes at 1200 inside the second, 960
    // to 1440.
    map[QStringLiteral("DYN")] = {{0, 0}, {1200, 10}};
    const NoteEvent silent = note(0);
    const NoteEvent changing = note(960); // DYN goes from 0 to 10 inside it
    findings.addVocaloidControllerCurves(map, {silent, changing});
    ASSERT_EQ(findings.silent.size(), 1);
    EXPECT_EQ(findings.silent[0].id, silent.id);

    ImportFindings withoutDynamics;
    // A missing DYN controller must not count as zero, or songs without it would be reported as
    // silent.
    withoutDynamics.addVocaloidControllerCurves({}, {note(0)});
    EXPECT_TRUE(withoutDynamics.silent.isEmpty());
}

TEST(VocaloidControllerCurvesTest, VoiceControllersShareOneEntryInNameOrder)
{
    ImportFindings findings;
    ControllerMap map;
    map[QStringLiteral("GEN")] = {{0, 70}};
    // Points at a controller's resting value are no change, so BRE counts from 960 and DYN from
    // 720. The shared entry takes its tick from BRE, although the GEN point lies earlier.
    map[QStringLiteral("BRE")] = {{0, 0}, {960, 5}};
    map[QStringLiteral("POR")] = {{0, 64}};
    map[QStringLiteral("DYN")] = {{480, 64}, {720, 90}};
    findings.addVocaloidControllerCurves(map, {});
    ASSERT_EQ(findings.curves.size(), 2);
    EXPECT_EQ(findings.curves[0].name, QStringLiteral("声質"));
    EXPECT_EQ(findings.curves[0].tick, 960);
    EXPECT_EQ(findings.curves[1].name, QStringLiteral("音量の曲線"));
    EXPECT_EQ(findings.curves[1].tick, 720);
}

TEST(VocaloidControllerCurvesTest, PointsAreOrderedStablyAndValuesHoldOrChange)
{
    ControllerMap map;
    map[QStringLiteral("X")] = {{960, 1}, {0, 2}, {960, 3}};
    const QList<ControllerPoint> points = controllerPoints(QStringLiteral("X"), map);
    EXPECT_EQ(points, (QList<ControllerPoint>{{0, 2}, {960, 1}, {960, 3}}));
    // The note's end is exclusive: a change at 960 does not touch a note ending there, but one
    // tick more makes the value ambiguous.
    EXPECT_EQ(controllerValue(note(0, 960), points, 7), 2);
    EXPECT_EQ(controllerValue(note(0, 961), points, 7), std::nullopt);
    const QList<ControllerPoint> later{{960, 1}};
    EXPECT_EQ(controllerValue(note(100, 5), later, 7), 7); // before the first point: the default
    EXPECT_TRUE(controllerPoints(QStringLiteral("none"), map).isEmpty());
}

} // namespace
} // namespace orvel
