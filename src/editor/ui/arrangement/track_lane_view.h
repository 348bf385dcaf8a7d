#pragma once

#include "editor/arrangement/arrange_x_mapping.h"
#include "editor/arrangement/track_lane_layout.h"
#include "editor/arrangement/track_lane_notes.h"
#include "model/time_signature_event.h"

#include <QColor>
#include <QImage>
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
    // Repaints the lane, or for a change of `audible` alone only tints it
    // again over the picture it keeps.
    void setState(const State &state);
    // Follows the track's notes: nothing when they are the same list, the
    // stretch of the lane an edit changed when it moved a few notes, else
    // the notes are prepared anew at the next paint, once however many
    // changes came before it.
    void setNotes(const NoteList &notes);
    const TrackLaneNotes &notes() const;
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
    // Whether the lane holds a picture of its notes to paint from.
    bool hasPicture() const { return m_picture.valid; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

  private:
    // One paint's layout, worked out once for the stretches it paints apart.
    struct Pass
    {
        TrackLaneLayout layout;
        QPainterPath frame;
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
    // The lane between its corners as it looks under the playhead, the veil
    // and the outline: background, grid, connecting lines and notes. Kept
    // while the notes, the colour, the selection, the mapping and the size
    // stay, so that a step of the playhead, a mute or a solo paints from it;
    // an edit of a few notes draws again only the stretch it changed.
    struct Picture
    {
        bool valid = false;
        QImage image; // the lane's size in device pixels; only the middle is drawn
        qreal ratio = 1.0;
        // The bodies the middle holds, in the order and batches drawn.
        QList<QRectF> bodies;
        // What the corners draw, painted anew each time over the frame.
        std::optional<Pass> corners;
    };

    Pass makePass() const;
    QColor baseColor() const;
    // Whether `painter` puts the lane's pixels on whole device pixels at the
    // picture's scale, so that the picture paints exactly what it holds.
    bool canUsePicture(const QPainter &painter) const;
    void ensurePicture(qreal ratio) const;
    void keepCorners(const Pass &pass) const;
    // Draws the picture again where a patch of the notes changed it, and
    // repaints that stretch.
    void redrawPicture(const TrackLaneNotes::Change &change);
    void prepareNotes() const;
    // The background, veil, grid, connecting lines and notes over `area`,
    // under the clip the caller set; of the lines and notes only those that
    // reach `touching` are drawn. `plain` is the stretch between the
    // corners, where the frame is a rectangle.
    void paintBackdrop(QPainter &painter, const Pass &pass, const QRectF &area, const QColor &base,
                       bool plain, const QRectF &touching) const;
    // The playhead, the dimming of a track not heard and the outline.
    void paintOver(QPainter &painter, const Pass &pass, const QRectF &area, bool plain) const;
    void paintNotes(QPainter &painter, const Pass &pass, const QRectF &area, const QColor &base,
                    const QRectF &touching) const;
    // The beat and bar lines' colours over the veiled background.
    GridColors gridColors(const QColor &background) const;
    QRectF middle() const;

    State m_state;
    mutable TrackLaneNotes m_notes;
    // Notes to prepare anew at the next paint or look.
    mutable std::optional<NoteList> m_pendingNotes;
    int64_t m_playheadTick = 0;
    mutable Picture m_picture;
    mutable std::optional<std::pair<QRgb, GridColors>> m_gridColors;
};

} // namespace orvel
