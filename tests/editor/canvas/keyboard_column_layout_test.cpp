/*
 * Checks the key column: which rows are in view, how they are labelled and marked, and which pitch
 * a pointer height plays. Apart from the keyRect test, each test builds a layout, sets its fields
 * (scroll, row height, scale, collapsed rows) and reads the outcome through visibleRows, pitchAt
 * or labelPointSize. With no collapsed rows and the default height of 14, pitch 127 is at the top,
 * so a key's top edge is (127 - pitch) * 14 minus the scroll.
 */
#include "editor/canvas/keyboard_column_layout.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using ColumnKind = KeyboardColumnLayout::Kind;

// The result points into the caller's list, so it is valid only as long as that list is; a pitch
// with no row in the list gives nullptr.
const KeyboardColumnLayout::Row *rowOf(const QList<KeyboardColumnLayout::Row> &rows, int pitch)
{
    for (const auto &row : rows) {
        if (row.pitch == pitch)
            return &row;
    }
    return nullptr;
}

TEST(KeyboardColumnLayoutTest, RowsScrollWithTheCanvasAndLabelTheCs)
{
    KeyboardColumnLayout layout;
    layout.scrollOffsetY = 900.0;
    const QList<KeyboardColumnLayout::Row> rows = layout.visibleRows(200.0, {});
    ASSERT_FALSE(rows.isEmpty());
    const auto *c4 = rowOf(rows, 60);
    ASSERT_TRUE(c4);
    // C4 starts at (127 - 60) * 14 = 938 before scrolling.
    EXPECT_DOUBLE_EQ(c4->y, 938.0 - 900.0);
    EXPECT_EQ(c4->label, QStringLiteral("C4"));
    EXPECT_FALSE(c4->boldLabel);
    EXPECT_EQ(rowOf(rows, 61)->label, QString());
    EXPECT_TRUE(rowOf(rows, 61)->black);
    // Only rows that meet the view: the first drawn one reaches into it.
    EXPECT_GT(rows.first().y + layout.noteHeight, 0.0);
    EXPECT_LE(rows.last().y, 200.0);
    // 200 / 14 is a little over 14, which leaves room for a partly visible row at either end.
    EXPECT_LE(rows.size(), 16);
    EXPECT_EQ(layout.labelPointSize(), 9.0);
}

TEST(KeyboardColumnLayoutTest, LabelsNeedTenPointRows)
{
    const std::pair<double, std::optional<double>> cases[] = {{9.0, std::nullopt}, {10.0, 8.0}, {11.0, 9.0}, {48.0, 9.0}};
    for (const auto &[height, size] : cases) {
        KeyboardColumnLayout layout;
        layout.noteHeight = height;
        EXPECT_EQ(layout.labelPointSize(), size) << height;
        // 128 rows at 48 points, the tallest case, keep pitch 60 in view at every tested height,
        // so rowOf finds it.
        const QList<KeyboardColumnLayout::Row> rows = layout.visibleRows(128 * 48.0, {});
        EXPECT_EQ(rowOf(rows, 60)->label.isEmpty(), !size.has_value()) << height;
    }
}

TEST(KeyboardColumnLayoutTest, DMajorOnDMarksRootsAndOutOfScaleKeys)
{
    KeyboardColumnLayout layout;
    layout.scaleAssist = {ScaleAssistMode::Display, ScaleType::Major, 62};
    // The whole keyboard is 128 * 14 = 1792 high, so every pitch has a row here. Pitch 64 is
    // passed as held, which wins over the Plain it would get as a note of D major.
    const QList<KeyboardColumnLayout::Row> rows = layout.visibleRows(2000.0, {64});
    // Roots are labelled in bold in every octave (62 and 74), while C4 keeps its ordinary label
    // even though it is out of scale.
    const std::tuple<int, ColumnKind, const char *, bool> cases[] = {
        {62, ColumnKind::Root, "D4", true},          {74, ColumnKind::Root, "D5", true},       {60, ColumnKind::OutOfScale, "C4", false},
        {63, ColumnKind::OutOfScale, "", false},     {65, ColumnKind::OutOfScale, "", false},  {68, ColumnKind::OutOfScale, "", false},
        {69, ColumnKind::Plain, "", false},          {70, ColumnKind::OutOfScale, "", false},  {66, ColumnKind::Plain, "", false},
        {64, ColumnKind::Held, "", false},
    };
    for (const auto &[pitch, kind, label, bold] : cases) {
        const auto *row = rowOf(rows, pitch);
        ASSERT_TRUE(row) << pitch;
        EXPECT_EQ(row->kind, kind) << pitch;
        EXPECT_EQ(row->label, QString::fromUtf8(label)) << pitch;
        EXPECT_EQ(row->boldLabel, bold) << pitch;
    }
    layout.scaleAssist.rootPitch = 61;
    EXPECT_EQ(rowOf(layout.visibleRows(2000.0, {}), 61)->label, QStringLiteral("C♯4"));
}

TEST(KeyboardColumnLayoutTest, PointerPlaysTheRowsPitchSnappedOnlyInLockMode)
{
    KeyboardColumnLayout layout;
    // Three points into the row of pitch 61. C major lacks 61, and 60 and 62 are equally near;
    // Lock settles on the upper one.
    const double row61 = (127 - 61) * 14.0 + 3.0;
    const std::pair<ScaleAssistMode, int> cases[] = {
        {ScaleAssistMode::Lock, 62}, {ScaleAssistMode::Display, 61}, {ScaleAssistMode::Off, 61}};
    for (const auto &[mode, pitch] : cases) {
        layout.scaleAssist = {mode, ScaleType::Major, 0};
        EXPECT_EQ(layout.pitchAt(row61), pitch) << int(mode);
    }
    layout.scaleAssist = {};
    // Heights above the first row or below the last are clamped to the end pitches.
    EXPECT_EQ(layout.pitchAt(-40.0), 127);
    EXPECT_EQ(layout.pitchAt(5000.0), 0);
    layout.scrollOffsetY = 14.0;
    EXPECT_EQ(layout.pitchAt(0.0), 126);
}

TEST(KeyboardColumnLayoutTest, CollapsedRowsHoldOnlyTheScale)
{
    KeyboardColumnLayout layout;
    layout.collapsedRows = QList<int>{71, 69, 67, 65, 64, 62, 60};
    layout.scaleAssist = {ScaleAssistMode::Lock, ScaleType::Major, 0};
    EXPECT_EQ(layout.visibleRows(2000.0, {}).size(), 7);
    // Height 43 falls in the row at index 3, so the pitch comes from the list and not from 127
    // minus the index.
    EXPECT_EQ(layout.pitchAt(3 * 14.0 + 1), 65);
    EXPECT_EQ(layout.pitchAt(900.0), 60); // below the last key
    EXPECT_EQ(layout.pitchAt(-5.0), 71);
}

TEST(KeyboardColumnLayoutTest, BlackKeysCoverTheRightPartNextToTheCanvas)
{
    KeyboardColumnLayout::Row white;
    white.y = 10;
    KeyboardColumnLayout::Row black = white;
    black.black = true;
    EXPECT_EQ(KeyboardColumnLayout::keyRect(white, 64, 14), QRectF(0, 10, 64, 14));
    const QRectF key = KeyboardColumnLayout::keyRect(black, 64, 14);
    EXPECT_DOUBLE_EQ(key.right(), 64.0);
    EXPECT_DOUBLE_EQ(key.width(), 0.62 * 64);
}

} // namespace
