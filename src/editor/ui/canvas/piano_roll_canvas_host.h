#pragma once

#include "editor/canvas/canvas_edit_spans.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/zoom_scroll_view.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

class CanvasScrollState;
class PianoRollCanvasView;

// The piano roll in its zoomable scroll area: keeps the canvas (its
// viewport) in step with the editing model. It sizes the canvas to the
// model's canvas size and keeps the visible centre in place on a zoom, runs
// the zoom buttons, repaints what changed, serves the scroll requests other
// parts leave in the model (pendingScrollToNoteID, pendingScrollToTick),
// restores the origin the panel saved on closing (savedCanvasOrigin),
// centres a newly opened song's pitch range, and follows the playhead.
//
// Scrolling in step: the host's CanvasScrollState goes into the model's
// canvasClipView, announced by raising canvasClipGeneration one event-loop
// turn after the host is made; the time ruler and the velocity lane take
// its origin's x. The vertical origin is published by verticalOffsetChanged
// (one turn later, after a change of more than 0.5 points) for the pane to
// hand to the keyboard column.
//
// Updates: every change the model announces schedules one update pass per
// event-loop turn, so a drag that writes the model many times repaints once.
// The first pass runs when the host is first shown; it is followed (queued)
// by the initial scroll and then by the clearing of the requests it served.
// During playback (a target x set) only the strip around the playhead is
// repainted, and the whole canvas only after the view pages. An edit of a
// few notes, a new selection or a check that marks a few notes repaints
// the stretches of time those notes cover (CanvasEditSpans), full height.
//
// Input handling lives on the canvas (PianoRollCanvasView); viewportEvent()
// hands the canvas its paint, mouse, wheel and pinch events.
class PianoRollCanvasHost : public ZoomScrollView
{
    Q_OBJECT

public:
    explicit PianoRollCanvasHost(PianoRollViewModel &model, QWidget *parent = nullptr);
    ~PianoRollCanvasHost() override;

    PianoRollCanvasView *canvas() const { return m_canvas; }
    CanvasScrollState *scrollState() const { return m_scrollState; }
    PianoRollViewModel *viewModel() const { return m_model; }

    // The playhead's canvas x while score playback runs, none otherwise: the
    // view then pages along with the playhead.
    std::optional<double> targetScrollX() const { return m_targetScrollX; }
    void setTargetScrollX(std::optional<double> x);

    // The last vertical origin published through verticalOffsetChanged.
    double publishedVerticalOffset() const { return m_publishedVerticalOffset; }

    // Runs a scheduled update pass now instead of on the next turn.
    void updateNow();

    // Sets the canvas's logical size and the scroll ranges with it. A zoom
    // the canvas makes itself (wheel, pinch) sizes the canvas here before it
    // scrolls about the pointer; the next pass then finds the size in place
    // and leaves the view where it is.
    void setCanvasFrameSize(QSizeF size);

Q_SIGNALS:
    void verticalOffsetChanged(double y);

protected:
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    using Property = PianoRollViewModel::Property;

    void modelPropertyChanged(Property property);
    void scheduleUpdate();
    void runUpdatePass();
    void originMoved(QPointF origin);

    // The steps of a pass.
    void resizeCanvas(bool force);
    void servePendingNote();
    void servePendingTick();
    void followPlayhead(bool repaintAll);
    // Repaints the stretches the notes changed in since the last pass; false
    // when the whole canvas is to be repainted instead.
    bool repaintEditedNotes(const CanvasDrawnNotes &drawn, bool sizeChanged);
    CanvasDrawnNotes drawnNotesNow() const;

    // Scrolls that other parts ask for.
    bool scrollToPendingNote();
    void fitVerticallyIfNeeded();
    void applyInitialScroll();
    int64_t fitKey() const;

    QPointer<PianoRollViewModel> m_model;
    PianoRollCanvasView *m_canvas = nullptr;
    CanvasScrollState *m_scrollState = nullptr;
    std::optional<double> m_targetScrollX;

    bool m_appeared = false;
    bool m_passScheduled = false;
    bool m_repaintAll = false;
    // The song, the selection or the issue marks changed since the last pass.
    bool m_notesChanged = false;
    // What the notes were drawn from at the last pass.
    CanvasDrawnNotes m_drawnNotes;
    // The current track's lyrics as measured at this note height.
    QHash<QString, double> m_lyricWidths;
    double m_lyricWidthsNoteHeight = 0.0;
    bool m_resizeWanted = false;
    int64_t m_lastDrawnPlayheadTick = 0;
    // Where the pitch-curve edit band was last drawn while it follows the
    // playhead; empty when it does not.
    QRectF m_lastDrawnF0Band;
    double m_lastZoomPixelsPerBeat = 0.0; // 0: no pass yet
    double m_lastZoomNoteHeight = 0.0;
    std::optional<int64_t> m_lastFittedKey;
    double m_publishedVerticalOffset = 0.0;
};

} // namespace orvel
