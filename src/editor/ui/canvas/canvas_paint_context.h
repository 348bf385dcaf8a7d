#pragma once
// What every drawing layer of the piano-roll canvas reads during one pass,
// and the layers themselves in their drawing order. Each layer is its own
// small file (canvas_*_layer.cpp); a layer that changes clipping, opacity,
// antialiasing or a dash saves and restores the painter around it, so no
// state leaks into the next layer. All coordinates are canvas coordinates:
// the canvas view translates the painter by its scroll origin first.
#include "base/studio_palette.h"
#include "editor/canvas/canvas_rows.h"
#include "editor/canvas/canvas_time_axis.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class QImage;
class QPainter;

namespace orvel {

class CanvasOverlayTiles;
class CanvasSongIndex;
class NoteList;
class PianoRollViewModel;
struct NoteEvent;
struct PhonemeLabel;

// The kept pictures of the costly synthesis overlays, owned by the view.
struct CanvasOverlayCaches
{
    CanvasOverlayCaches();
    ~CanvasOverlayCaches();
    std::unique_ptr<CanvasOverlayTiles> waveform;
    std::unique_ptr<CanvasOverlayTiles> pitchCurves;
    // Counts changes of the take's data (audio, curves), which the tiles'
    // keys cannot compare cheaply.
    uint64_t takeRevision = 0;
};

struct CanvasPaintContext
{
    QPainter &painter;
    PianoRollViewModel &model;
    CanvasSongIndex &index;
    QRectF dirty;                 // the rectangle to repaint
    double pixelsPerTick = 0.0;
    double canvasWidth = 0.0;     // the canvas frame
    double canvasHeight = 0.0;
    PitchRowTable rows;           // pitch -> row, resolved once per pass
    CanvasTimeAxis time;
    Appearance appearance = Appearance::Dark;
    // 0.6 in the light appearance, 1.0 in the dark one: scales the alpha of
    // grid and row lines, which would otherwise look heavier on white.
    double lightFactor = 1.0;
    // None: the overlays are drawn directly on every pass.
    CanvasOverlayCaches *overlays = nullptr;
    // Off: every note is drawn by itself (see CanvasNoteBatch).
    bool batchNotes = true;

    // A palette colour resolved for this pass's appearance.
    QColor color(StudioColor which) const;
    // The same with its alpha replaced.
    QColor color(StudioColor which, double alpha) const;

    // The same pass drawn by another painter (a kept picture's).
    CanvasPaintContext drawingInto(QPainter &other) const;

    double tickX(int64_t tick) const { return static_cast<double>(tick) * pixelsPerTick; }
    // The whole tick at a canvas x, never below 0; saturates far outside the song.
    int64_t tickAtX(double x) const;
};

QColor withAlpha(QColor color, double alpha);

// What every overlay tile depends on: the time axis (zoom, tempo map,
// offset), the canvas width, the look, the device pixel ratio and the take.
QByteArray overlayKey(const CanvasPaintContext &context);

// A line of `width` points at `alpha`. Lines thinner than a device pixel are
// drawn one pixel wide with their coverage folded into the alpha: the ink of
// an antialiased hairline without its cost or its blur over two pixels.
QPen hairlinePen(const QColor &color, double width, double alpha, double devicePixelRatio);
double devicePixelRatio(const QPainter &painter);

// The layers, in drawing order after the background.
void drawPitchRows(CanvasPaintContext &context);
void drawGrid(CanvasPaintContext &context);
void drawRowLines(CanvasPaintContext &context);
void drawWaveform(CanvasPaintContext &context);
void drawF0EditRange(CanvasPaintContext &context);
// Where the pitch-curve edit band and its label paint, in canvas
// coordinates; empty outside the pitch-curve edit mode.
QRectF f0EditRangeExtent(PianoRollViewModel &model, const CanvasTimeAxis &axis, double canvasHeight);
// One track's notes; the current track also gets its tail strips, lyrics,
// scale warnings and issue marks.
void drawTrackNotes(CanvasPaintContext &context, qsizetype trackIndex, bool isCurrent);
// The canvas x a note may draw over, [first, second]: its body with the
// outlines of its marks, its breath mark and, on the current track, its lyric.
std::pair<double, double> noteDrawnSpan(const NoteEvent &note, double pixelsPerTick, double noteHeight,
                                        bool isCurrent);
// Whether a lyric of these notes reaches farther past its note's end than a
// repainted strip looks back for lyrics, so that a strip repainted there
// would leave it out. `widths` keeps the lyrics measured at this note height.
bool lyricsOutreachRepaint(const NoteList &notes, double pixelsPerTick, double noteHeight,
                           QHash<QString, double> &widths);
// The image a painter draws into, when it is a 32-bit one (RGB32 or
// premultiplied ARGB32): the formats in which line drawing and laying down a
// picture blend a pixel alike, and in which a kept picture can be made and
// laid down without a conversion.
const QImage *paintTargetImage(const QPainter &painter);
// The dirty rectangle on the device, when the painter maps it onto whole
// device pixels with no more than a scale and a shift: only then is a kept
// picture laid down on the very pixels it was drawn for.
std::optional<QRect> devicePixels(const QPainter &painter, const QRectF &dirty);
// How far a slur's line and its antialiased edge stand out of the ticks it
// joins, in points.
inline constexpr double kSlurOutset = 3.0;
void drawSlurs(CanvasPaintContext &context, qsizetype trackIndex);
void drawPhonemes(CanvasPaintContext &context, const QList<PhonemeLabel> &labels);
// The face of the phoneme labels, for measuring them when they are placed.
QFont phonemeLabelFont();
void drawPitchCurves(CanvasPaintContext &context);
void drawPlayhead(CanvasPaintContext &context);
void drawSelectionRect(CanvasPaintContext &context, const QRectF &rect);
void drawResizeLabel(CanvasPaintContext &context, const NoteEvent &note, const QString &text);
// What the resize label of `note` reading `text` draws over.
QRectF resizeLabelExtent(const PitchRowTable &rows, double pixelsPerTick, const NoteEvent &note, const QString &text);

} // namespace orvel
