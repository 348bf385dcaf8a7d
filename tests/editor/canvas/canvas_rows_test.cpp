/*
 * Checks how canvas rows are laid out, shaded and separated. A PitchRowTable maps pitches to row
 * tops, either with 128 equal rows or, taken from a view model, collapsed to the pitches of a
 * scale. rowLines and visibleRows then read that table for a vertical range, while rowShade needs
 * just a pitch and the scale assist.
 */
#include "editor/canvas/canvas_rows.h"

#include "editor/editor_fixture.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The root is given as pitch 60, but the cases below show that it counts in every octave.
ScaleAssist cMajor(ScaleAssistMode mode = ScaleAssistMode::Display)
{
    ScaleAssist assist;
    assist.mode = mode;
    assist.scaleType = ScaleType::Major;
    assist.rootPitch = 60;
    return assist;
}

TEST(CanvasRowsTest, RowShadesUnderTheScaleAssist)
{
    struct Case
    {
        int64_t pitch;
        ScaleAssist assist;
        RowShade shade;
    };
    ScaleAssist dMajor = cMajor();
    dMajor.rootPitch = 62;
    ScaleAssist cSharpMajor = cMajor(ScaleAssistMode::Warn);
    cSharpMajor.rootPitch = 61;
    // With a default assist the shade follows the key colour alone. Once a scale is set, the root
    // test comes before the others, and 66 changes with the scale: outside C major, but four
    // semitones above the root of D major.
    const Case cases[] = {
        {60, ScaleAssist{}, RowShade::Natural},
        {61, ScaleAssist{}, RowShade::Sharp},
        {66, ScaleAssist{}, RowShade::Sharp},
        {60, cMajor(), RowShade::Root},
        {72, cMajor(ScaleAssistMode::Lock), RowShade::Root},
        {48, cMajor(ScaleAssistMode::Warn), RowShade::Root},
        {62, cMajor(), RowShade::NaturalInScale},
        {66, cMajor(), RowShade::OutOfScale}, // F sharp
        {66, dMajor, RowShade::SharpInScale},
        {61, cSharpMajor, RowShade::Root},     // a sharp root still shows as the root
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowShade(c.pitch, c.assist), c.shade) << c.pitch;
}

TEST(CanvasRowsTest, StrongRowLinesMarkCRowsOrRootRowsWhenCollapsed)
{
    const PitchRowTable rows = PitchRowTable::uncollapsed(14.0);
    EXPECT_DOUBLE_EQ(rows.top(127), 0.0);
    // Rows run downwards from pitch 127 at 0, so pitch 60 has 67 rows above it.
    EXPECT_DOUBLE_EQ(rows.top(60), 67 * 14.0);
    const QList<RowLine> lines = rowLines(rows, ScaleAssist{}, 0.0, 128 * 14.0);
    ASSERT_EQ(lines.size(), 129); // every row's top and the last row's bottom
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const int pitch = 127 - int(r);
        // The line at index r is the top of pitch 127 - r: index 7 is pitch 120, the first strong
        // line, and index 127 is pitch 0. Index 128 is the bottom edge and belongs to no pitch.
        EXPECT_EQ(lines[r].strong, r < 128 && pitch % 12 == 0) << r;
    }
    EXPECT_FALSE(lines.last().strong);

    // Only the lines within a point of the range.
    const QList<RowLine> few = rowLines(rows, ScaleAssist{}, 140.0, 168.0);
    // Lines at 140, 154 and 168: those lying exactly on either end of the range are included.
    ASSERT_EQ(few.size(), 3);
    EXPECT_DOUBLE_EQ(few.first().y, 140.0);
    EXPECT_DOUBLE_EQ(few.last().y, 168.0);
}

class CollapsedRowsTest : public test::EditorFixture
{};

TEST_F(CollapsedRowsTest, CollapsedRowsShowTheScaleAndPutOtherPitchesOnTheRowBelow)
{
    model().setScaleAssist(cMajor(ScaleAssistMode::Warn));
    model().setScaleOnlyDisplay(true);
    // Taken after both settings, since the table must reflect the scale and the collapsed display
    // together.
    const PitchRowTable rows = PitchRowTable::of(model());
    ASSERT_TRUE(rows.isCollapsed());
    EXPECT_EQ(rows.shownPitches(), model().visiblePitches());
    // Goes through hidden pitches as well, so that a note outside the scale is drawn at the height
    // the model gives it.
    for (int pitch = 0; pitch < 128; ++pitch)
        EXPECT_DOUBLE_EQ(rows.top(pitch), model().y(pitch)) << pitch;
    EXPECT_DOUBLE_EQ(rows.top(61), rows.top(60)); // C sharp sits on the C row

    // The range runs well past the last row, so that there is a line for each shown pitch and
    // lines[r] can be matched with shownPitches()[r].
    const QList<RowLine> lines = rowLines(rows, model().scaleAssist(), 0.0, 10000.0);
    for (qsizetype r = 0; r < rows.shownPitches().size(); ++r)
        EXPECT_EQ(lines[r].strong, rows.shownPitches()[r] % 12 == 0) << r;

    // With the assist off the strong lines go, though the rows stay collapsed here.
    for (const RowLine &line : rowLines(rows, ScaleAssist{}, 0.0, 10000.0))
        EXPECT_FALSE(line.strong) << line.y;
}

TEST_F(CollapsedRowsTest, AnEditedPitchCurveKeepsAllRows)
{
    model().setScaleAssist(cMajor());
    model().setScaleOnlyDisplay(true);
    // A default PitchCurve is enough: having a curve under edit overrides the collapsed display,
    // whatever the curve holds.
    model().setEditedPitchCurve(PitchCurve{});
    EXPECT_FALSE(PitchRowTable::of(model()).isCollapsed());
    EXPECT_EQ(PitchRowTable::of(model()).shownPitches().size(), 128);
}

TEST(CanvasRowsTest, VisibleRowsAreThoseMeetingTheRange)
{
    const PitchRowTable rows = PitchRowTable::uncollapsed(10.0);
    const QList<CanvasRow> shown = visibleRows(rows, 25.0, 45.0);
    // Rows partly inside count: 125 covers 20 to 30, 124 covers 30 to 40 and 123 covers 40 to 50.
    // The whole table is 1280 high, so a range from 5000 meets none.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.first(), (CanvasRow{125, 20.0}));
    EXPECT_EQ(shown.last(), (CanvasRow{123, 40.0}));
    EXPECT_TRUE(visibleRows(rows, 5000.0, 6000.0).isEmpty());
}

} // namespace
} // namespace orvel
