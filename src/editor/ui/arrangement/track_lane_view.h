#pragma once

#include "editor/arrangement/arrange_x_mapping.h"
#include "editor/arrangement/track_lane_layout.h"
#include "editor/arrangement/track_lane_notes.h"
#include "model/time_signature_event.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QMenu;
class QPainter;

namespace orvel {

// One track's lane in the arrangement: the track's notes as a small roll on
// the song's time axis, with the bar and beat grid, the playhead, a veil
// over a track that is not heard and an outline for the current track.
// It paints what it is given and hands clicks, its menu, the wheel and the
// pinch to callbacks; it never changes the song.
class TrackLaneView : public QWidget {
    Q_OBJECT

  public:
    // Everything but the notes and the playhead: a change repaints the lane.
    struct State
    {
        QColor color;
        bool isSelected = false;
        bool audible = true;
        ArrangeXMapping mapping{32.0 / 480.0, 0.0};
        QList<TimeSignatureEvent> timeSignatures;
        int64_t ppq = 480;

        friend bool operator==(const State &a, const State &b);
    };

    explicit TrackLaneView(QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    void setState(const State &state);
    // Rebuilds the drawing order only when the notes changed.
    void setNotes(const NoteList &notes);
    const TrackLaneNotes &notes() const { return m_notes; }
    int64_t playheadTick() const { return m_playheadTick; }
    // Repaints only the strips the playhead left and entered.
    void setPlayheadTick(int64_t tick);

    std::function<void()> onSelect;
    std::function<void()> onOpen;
    std::function<void(double)> onScrollBy;
    std::function<void(double factor, double x)> onZoom;
    std::function<void()> onDuplicate;
    std::function<void()> onDelete;
    std::function<bool()> canDelete = [] { return true; };
    // Shows the context menu; by default QMenu::exec at the pointer.
    std::function<void(QMenu &menu, const QPoint &globalPos)> presentMenu;

    // Paints the lane over `dirty` (the whole lane when empty).
    void paintLane(QPainter &painter, const QRectF &dirty = {}) const;
    QRect playheadStrip(int64_t tick) const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

  private:
    // One paint: the layout, the frame and the stretch of the lane it draws.
    // One paint's layout, worked out once for the stretches it paints apart.
    struct Pass
    {
        TrackLaneLayout layout;
        QPainterPath frame;
        QRectF area;
        QList<double> beatLines;
        QList<double> barLines;
        QList<TrackLaneLayout::Connector> connectors;
        QList<QRectF> bodies;
    };
    struct GridColors
    {
        QColor beat;
        QColor bar;
    };
    // The background, veil, grid, notes, playhead, dimming and outline over
    // `pass.area`, under the clip the caller set. `plain` is the stretch
    // between the corners, where the frame is a rectangle.
    void paintArea(QPainter &painter, const Pass &pass, const QColor &base, bool plain) const;
    void paintNotes(QPainter &painter, const Pass &pass, const QColor &base) const;
    // The beat and bar lines' colours over the veiled background.
    GridColors gridColors(const QColor &background) const;

    State m_state;
    TrackLaneNotes m_notes;
    int64_t m_playheadTick = 0;
    mutable std::optional<std::pair<QRgb, GridColors>> m_gridColors;
};

} // namespace orvel
