#pragma once

#include "editor/canvas/canvas_gesture.h"
#include "editor/notes/lyric_edit_session.h"
#include "editor/synthesis_results/phoneme_labels.h"
#include "editor/piano_roll_view_model.h"

#include <QPointF>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvel {

class CanvasBaseLayers;
class CanvasUnderCurrentTrack;
class CanvasSongIndex;
struct CanvasOverlayCaches;
class PianoRollCanvasHost;
class PopoverFrame;
class ToolPicker;
struct CanvasPaintContext;

// The hand-drawn piano roll: pitch rows, grid, the notes of every unmuted
// track (the current one in full colour, the others faint), slurs, and after
// a synthesis the waveform, the pitch-curve edit range, the phoneme labels
// and the pitch curves, topped by the playhead, the rubber band and the
// resize label. It owns no song data: every pass reads the editing model.
//
// The canvas is the viewport of its host (PianoRollCanvasHost), so it is
// only as large as the visible part of the roll. Its "frame" is a logical
// size (the model's canvasWidth × canvasHeight, set by the host); a canvas
// point lies at viewport point + origin(). toCanvas()/toViewport() are the one
// place that converts. The host decides when the canvas repaints; the input
// handling repaints after each change it makes (updateCanvasRect()).
//
// The layers live in canvas_*_layer.cpp, each drawing one part from a
// CanvasPaintContext (canvas_paint_context.h); paintCanvas() calls them in
// their fixed order.
//
// Input (piano_roll_canvas_input.cpp): the left button drives a CanvasGesture,
// with autoscroll near the visible edges; keys, the wheel and the pinch zoom
// and scroll through the host. piano_roll_canvas_popovers.cpp holds the lyric
// popover, the context menus and the tool picker.
class PianoRollCanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit PianoRollCanvasView(QWidget *parent = nullptr);
    ~PianoRollCanvasView() override;

    PianoRollViewModel *viewModel() const { return m_model; }
    // The model drawn; none draws nothing at all. Repaints.
    void setViewModel(PianoRollViewModel *model);

    // --- Geometry ---------------------------------------------------------
    // The canvas point at the viewport's top-left corner; set by the host as
    // it scrolls (the host moves what is already drawn).
    QPointF origin() const { return m_origin; }
    void setOrigin(QPointF origin) { m_origin = origin; }
    // The logical canvas size; set by the host. Empty: the model's size.
    QSizeF frameSize() const { return m_frameSize; }
    void setFrameSize(QSizeF size) { m_frameSize = size; }

    QPointF toCanvas(QPointF viewportPoint) const { return viewportPoint + m_origin; }
    QRectF toCanvas(const QRectF &viewportRect) const { return viewportRect.translated(m_origin); }
    QRectF toViewport(const QRectF &canvasRect) const { return canvasRect.translated(-m_origin); }
    // Schedules a repaint of a canvas rectangle (only its visible part).
    void updateCanvasRect(const QRectF &canvasRect);

    // --- What the input handling shows ------------------------------------
    const std::optional<QRectF> &selectionRect() const { return m_selectionRect; }
    void setSelectionRect(std::optional<QRectF> rect);
    // The note whose length is being dragged and its label; the label is
    // drawn while both are set.
    const std::optional<NoteEvent> &resizingNote() const { return m_resizingNote; }
    const std::optional<QString> &resizePopupText() const { return m_resizePopupText; }
    void setResizeLabel(std::optional<NoteEvent> note, std::optional<QString> text);

    // Paints `dirty` (canvas coordinates) with a painter already mapped to
    // canvas coordinates. Used by paintEvent and by anyone who wants the
    // roll as a picture.
    void paintCanvas(QPainter &painter, const QRectF &dirty);
    // What a paint event over `region` (viewport points) draws, the painter
    // already in canvas coordinates.
    void paintRegion(QPainter &painter, const QRegion &region);

    // The waveform and the pitch curves are kept as pictures in tiles and
    // laid down on later passes (on by default). Off, every pass draws them
    // afresh, as a reference to compare the kept pictures with.
    void setOverlayTilesEnabled(bool enabled) { m_overlayTilesEnabled = enabled; }
    // The notes of a track are drawn in batches of few paint calls with the
    // pixels of drawing them one by one (on by default). Off, each note is
    // drawn by itself, as a reference to compare the batched pictures with.
    void setNoteBatchingEnabled(bool enabled) { m_noteBatchingEnabled = enabled; }
    // What lies under the notes (background, pitch rows, grid, row lines) is
    // kept as a picture of the visible rectangle and laid down on later whole
    // passes (on by default). Off, every pass draws it afresh.
    void setBaseLayerCacheEnabled(bool enabled) { m_baseLayerCacheEnabled = enabled; }
    // The base layers and the notes of the tracks not being edited are kept
    // as one picture and laid down on later whole passes drawn from the same
    // things (on by default). Off, every pass draws them afresh.
    void setUnderCurrentTrackCacheEnabled(bool enabled) { m_underCurrentTrackCacheEnabled = enabled; }
    // --- Input -----------------------------------------------------------
    // The first canvas in `root` or below it, depth-first in child order;
    // the note inspector gives the focus back to it.
    static PianoRollCanvasView *firstCanvas(QWidget *root);

    const CanvasGesture &gesture() const { return m_gesture; }
    bool isAutoScrolling() const;

    // The lyric popover on `note`; any open one is closed first.
    void showLyricPopover(const NoteEvent &note);
    void closeLyricPopover();
    PopoverFrame *lyricPopover() const;

    // The tool picker with the current tool's button under `globalPoint`.
    void showToolPicker(QPoint globalPoint);
    void dismissToolPicker();
    ToolPicker *toolPicker() const;

    // The context menu while it is shown.
    QMenu *contextMenu() const { return m_contextMenu; }

Q_SIGNALS:
    // Raised by the input handling: the pitch of a newly placed note, and the
    // new pitch while notes are dragged to another row (for note preview).
    void notePlaced(int pitch);
    void pitchChanged(int pitch);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    PianoRollCanvasHost *host() const;
    void leftPress(QMouseEvent *event, int clickCount);
    void showGestureState();
    void updateAutoScroll();
    void autoScrollTick();
    void stopAutoScroll();
    // Zooms about a viewport point and scrolls so it stays under the pointer.
    void zoomAbout(double timeFactor, double pitchFactor, QPointF viewportPoint);

    void showContextMenu(QMouseEvent *event);
    QMenu *noteMenu();
    QMenu *pasteMenu(int64_t tick);
    void applyPopoverLyric(const QString &text);
    void lyricPopoverClosed(PopoverFrame *popover);
    void chooseTool(int index);

    void modelPropertyChanged(PianoRollViewModel::Property property);
    const QList<PhonemeLabel> &phonemeLabels(const CanvasPaintContext &context);
    // What the resize label draws over, when it shows.
    std::optional<QRectF> resizeLabelShown() const;

    QPointer<PianoRollViewModel> m_model;
    std::unique_ptr<CanvasSongIndex> m_index;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointF m_origin;
    QSizeF m_frameSize;
    std::optional<QRectF> m_selectionRect;
    std::optional<NoteEvent> m_resizingNote;
    std::optional<QString> m_resizePopupText;
    // Placed once for the whole list and kept until something they depend on
    // changes: a label's place depends on the labels before it on its line,
    // so placing only the repainted stretch would disagree with its
    // neighbours.
    std::optional<QList<PhonemeLabel>> m_phonemeLabels;
    std::unique_ptr<CanvasOverlayCaches> m_overlays;
    bool m_overlayTilesEnabled = true;
    bool m_noteBatchingEnabled = true;
    std::unique_ptr<CanvasBaseLayers> m_baseLayers;
    bool m_baseLayerCacheEnabled = true;
    std::unique_ptr<CanvasUnderCurrentTrack> m_underCurrentTrack;
    bool m_underCurrentTrackCacheEnabled = true;

    CanvasGesture m_gesture;
    QTimer *m_autoScrollTimer = nullptr;
    // The pointer (viewport coordinates) and modifiers of the last drag
    // event, which the autoscroll timer replays after each scroll.
    QPointF m_lastDragPoint;
    Qt::KeyboardModifiers m_lastDragModifiers;
    QPointer<PopoverFrame> m_lyricPopover;
    std::optional<LyricEditSession> m_lyricSession;
    QPointer<ToolPicker> m_toolPicker;
    QPointer<QMenu> m_contextMenu;
};

} // namespace orvel
