#pragma once
// Where the canvas host scrolls to: zooming about the view's centre, showing
// a requested note or tick, centring a song's pitch range, and following the
// playhead. Pure functions over canvas points; a result below 0 is raised
// to 0, and the host's scroll bars hold it inside the canvas.
#include "model/music_document.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

namespace orvel {

// The origin that keeps the canvas point at the centre of `visible` at the
// centre after the canvas changes from `oldSize` to `newSize`, each axis at
// most (new size − visible size). An old extent of 1 point or less anchors
// that axis at 0.
QPointF zoomAnchoredOrigin(QSizeF oldSize, QSizeF newSize, QRectF visible);

// Shows a note with its start 30 % from the left edge and its row top 40 %
// from the top edge.
QPointF pendingNoteOrigin(double noteX, double rowTop, QSizeF visible);

// Shows a tick's x 30 % from the left edge.
double pendingTickOriginX(double tickX, double visibleWidth);

// The lowest and highest pitch of all notes of all tracks; 60 and 60 for a
// song without notes.
std::pair<int64_t, int64_t> songPitchRange(const MusicDocument &song);

// The y that centres the middle between two row tops, within the canvas;
// none while the view has no height yet (not laid out).
std::optional<double> verticalFitOriginY(double lowRowTop, double highRowTop, double visibleHeight,
                                         double contentHeight);

// During playback the view pages: once the playhead is within 12 points of
// the right edge (or left of the view) the view jumps so that the playhead
// stands min(5 % of the visible width, 48) points from the left edge. The new
// x, or none when the view stays (also for a move of 0.5 points or less).
double pagingMargin(double visibleWidth);
std::optional<double> pagedOriginX(double playheadX, QRectF visible, double contentWidth);

// Outside playback a playhead moved out of the middle half of the view is
// brought to 35 % of the visible width; none when it is inside.
std::optional<double> recentredOriginX(double playheadX, QRectF visible);

// The stretch repainted when the playhead moves from `fromX` to `toX`: both
// positions widened by 4 points on each side, over `height`.
QRectF playheadStrip(double fromX, double toX, double height);

} // namespace orvel
