/*
 * Lays out a column of piano keys, one row per pitch, and maps a pointer position back to a pitch.
 * displayedPitches() fixes the order from top to bottom, and visibleRows() turns each index into a
 * y using noteHeight and scrollOffsetY before adding colour and label. pitchAt() inverts the same
 * arithmetic, so a change to the row geometry has to be made in both.
 */
#include "editor/canvas/keyboard_column_layout.h"

#include "editor/canvas/canvas_rows.h"
#include "model/scale_type.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

int pitchClass(int64_t pitch)
{
    // The % operator keeps the sign of its left side, so pitches below the root need the extra
    // steps: -2 stays -2, then becomes 10.
    return static_cast<int>(((pitch % 12) + 12) % 12);
}

int octave(int pitch)
{
    // Integer division toward zero, as the names elsewhere: pitch 0 is C-1.
    return pitch / 12 - 1;
}

} // namespace

QList<int> KeyboardColumnLayout::displayedPitches() const
{
    if (collapsedRows)
        return *collapsedRows;
    QList<int> pitches;
    pitches.reserve(128);
    for (int p = 127; p >= 0; --p)
        pitches.append(p);
    return pitches;
}

bool KeyboardColumnLayout::isBlack(int pitch)
{
    return isSharpPitch(pitch);
}

QString KeyboardColumnLayout::keyName(int pitch)
{
    static const char *const names[] = {"C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B"};
    return QString::fromUtf8(names[pitchClass(pitch)]) + QString::number(octave(pitch));
}

QList<KeyboardColumnLayout::Row> KeyboardColumnLayout::visibleRows(double height, const QSet<int> &highlighted) const
{
    const QList<int> pitches = displayedPitches();
    const bool scaleOn = scaleAssist.mode != ScaleAssistMode::Off;
    const QList<int> &classes = pitchClasses(scaleAssist.scaleType);
    const bool labels = labelPointSize().has_value();
    QList<Row> rows;
    for (qsizetype i = 0; i < pitches.size(); ++i) {
        const double y = static_cast<double>(i) * noteHeight - scrollOffsetY;
        // Rows that merely touch an edge are kept: with rows of 14, y = -14 still passes.
        if (y + noteHeight < 0.0 || y > height)
            continue;
        Row row;
        row.pitch = pitches[i];
        row.y = y;
        row.black = isBlack(row.pitch);
        const int interval = pitchClass(row.pitch - scaleAssist.rootPitch);
        const bool outOfScale = scaleOn && !classes.contains(interval);
        const bool root = scaleOn && interval == 0;
        // The order sets the priority: a held key shows as held even when it is the root or
        // outside the scale.
        if (highlighted.contains(row.pitch))
            row.kind = Kind::Held;
        else if (outOfScale)
            row.kind = Kind::OutOfScale;
        else if (root)
            row.kind = Kind::Root;
        if (labels) {
            if (pitchClass(row.pitch) == 0) {
                row.label = keyName(row.pitch);
            } else if (root) {
                row.label = keyName(row.pitch);
                row.boldLabel = true;
            }
        }
        rows.append(row);
    }
    return rows;
}

QRectF KeyboardColumnLayout::keyRect(const Row &row, double width, double noteHeight)
{
    if (!row.black)
        return {0.0, row.y, width, noteHeight};
    return {0.38 * width, row.y, 0.62 * width, noteHeight};
}

std::optional<double> KeyboardColumnLayout::labelPointSize() const
{
    if (noteHeight < 10.0)
        return std::nullopt;
    // Rows of 10 give 8 points; from 11 upwards the size stays at 9.
    return std::min(noteHeight - 2.0, 9.0);
}

int KeyboardColumnLayout::pitchAt(double y) const
{
    // With rows of 14 and no scroll, y = 30 gives trunc(2.14) = 2, which is pitch 125 on the full
    // keyboard before snapping.
    const double rowValue = noteHeight > 0.0 ? std::trunc((y + scrollOffsetY) / noteHeight) : 0.0;
    // NaN and infinity become row 0, since neither could be cast to an integer below.
    const double row = std::isfinite(rowValue) ? std::clamp(rowValue, -1.0e6, 1.0e6) : 0.0;
    // An empty list must not enter here: its last index, -1, would hand std::clamp an upper bound
    // below the lower one.
    if (collapsedRows && !collapsedRows->isEmpty()) {
        const auto index = static_cast<qsizetype>(std::clamp(row, 0.0, double(collapsedRows->size() - 1)));
        return collapsedRows->at(index);
    }
    const int pitch = static_cast<int>(std::clamp(127.0 - row, 0.0, 127.0));
    return static_cast<int>(scaleAssist.snap(pitch));
}

} // namespace orvel
