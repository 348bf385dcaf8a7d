/*
 * Lays out the pitch rows and derives from them the shading and the horizontal lines of the
 * canvas. A PitchRowTable is a snapshot of the row height, the shown pitches from top to bottom
 * and a top for each pitch, built either from the model's collapse cache or as the full 128 rows.
 * The row and line queries jump to the first candidate row and walk down until they leave the
 * requested range.
 */
#include "editor/canvas/canvas_rows.h"

#include "base/checked_arithmetic.h"
#include "editor/piano_roll_view_model.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr int kRowsTopPitch = 127;

bool inScale(int64_t pitch, const ScaleAssist &assist)
{
    // The floored remainder keeps pitches below the root in 0...11: pitch 60 with root 62 gives
    // 10, not -2.
    const int64_t pitchClass = floorMod(saturatingSub(pitch, assist.rootPitch), 12);
    return pitchClasses(assist.scaleType).contains(static_cast<int>(pitchClass));
}

bool isRoot(int64_t pitch, const ScaleAssist &assist)
{
    return floorMod(saturatingSub(pitch, assist.rootPitch), 12) == 0;
}

// The first shown row whose bottom edge reaches `y`.
qsizetype firstRowReaching(const PitchRowTable &rows, double y)
{
    const double height = rows.noteHeight();
    if (!(height > 0.0))
        return 0;
    // Steps one row back because a row ending exactly at `y` still counts. At a height of 10, y 30
    // gives row 2, which spans 20 to 30. For y 35 the result is also row 2, so callers check the
    // range again.
    const double row = std::floor(y / height) - 1.0;
    return static_cast<qsizetype>(clampDoubleToInt64(row, 0, rows.shownPitches().size(), 0));
}

} // namespace

PitchRowTable PitchRowTable::of(PianoRollViewModel &model)
{
    if (!model.isRowCollapseActive())
        return uncollapsed(model.noteHeight());
    PitchRowTable table;
    table.m_noteHeight = model.noteHeight();
    table.m_collapsed = true;
    const CollapseCache &cache = model.refreshCollapseCache();
    table.m_shown = cache.rows();
    // Fills an entry for every pitch, hidden ones included, so that a note outside the shown rows
    // also has a position.
    for (int pitch = 0; pitch <= kRowsTopPitch; ++pitch)
        table.m_top[static_cast<std::size_t>(pitch)] =
            table.m_noteHeight * static_cast<double>(cache.collapsedRow(pitch));
    return table;
}

PitchRowTable PitchRowTable::uncollapsed(double noteHeight)
{
    PitchRowTable table;
    table.m_noteHeight = noteHeight;
    table.m_shown.reserve(kRowsTopPitch + 1);
    for (int pitch = kRowsTopPitch; pitch >= 0; --pitch) {
        table.m_shown.append(pitch);
        // Pitch 127 sits at 0; at a height of 10, pitch 60 starts at 670.
        table.m_top[static_cast<std::size_t>(pitch)] = noteHeight * static_cast<double>(kRowsTopPitch - pitch);
    }
    return table;
}

bool isSharpPitch(int64_t pitch)
{
    switch (floorMod(pitch, 12)) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

RowShade rowShade(int64_t pitch, const ScaleAssist &assist)
{
    if (assist.mode == ScaleAssistMode::Off)
        return isSharpPitch(pitch) ? RowShade::Sharp : RowShade::Natural;
    if (!inScale(pitch, assist))
        return RowShade::OutOfScale;
    // The root is tested before the sharps, so a root on a sharp is shaded as the root.
    if (isRoot(pitch, assist))
        return RowShade::Root;
    return isSharpPitch(pitch) ? RowShade::SharpInScale : RowShade::NaturalInScale;
}

QList<CanvasRow> visibleRows(const PitchRowTable &rows, double minY, double maxY)
{
    QList<CanvasRow> result;
    const QList<int> &shown = rows.shownPitches();
    const double height = rows.noteHeight();
    for (qsizetype r = firstRowReaching(rows, minY); r < shown.size(); ++r) {
        const double y = static_cast<double>(r) * height;
        // Both ends are inclusive: at a height of 10, the range 30 to 50 yields rows 2 to 5, the
        // outer two merely touching it.
        if (y > maxY)
            break;
        if (minY <= y + height)
            result.append({shown[r], y});
    }
    return result;
}

QList<RowLine> rowLines(const PitchRowTable &rows, const ScaleAssist &assist, double minY, double maxY)
{
    QList<RowLine> result;
    const QList<int> &shown = rows.shownPitches();
    const double height = rows.noteHeight();
    const qsizetype count = shown.size();
    // Runs one past the last row to include the bottom edge of the grid. The margin of 1 point
    // keeps lines lying just outside the range.
    for (qsizetype r = firstRowReaching(rows, minY - 1.0); r <= count; ++r) {
        const double y = static_cast<double>(r) * height;
        if (y > maxY + 1.0)
            break;
        if (y < minY - 1.0)
            continue;
        bool strong = false;
        // The closing bottom line has no row below it, hence no pitch, and stays weak.
        if (r < count) {
            const int pitch = shown[r];
            // Without collapse the strong lines mark each C, whatever the scale; with collapsed
            // rows they mark the root, provided the assist is on.
            strong = rows.isCollapsed() ? assist.mode != ScaleAssistMode::Off && isRoot(pitch, assist)
                                        : pitch % 12 == 0;
        }
        result.append({y, strong});
    }
    return result;
}

} // namespace orvel
