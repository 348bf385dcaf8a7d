#pragma once

#include "editor/arrangement/track_lane_notes.h"
#include "editor/ui/arrangement/track_lane_painter.h"
#include "editor/ui/arrangement/track_lane_state.h"
#include "model/note_list.h"

#include <QWidget>

#include <functional>
#include <optional>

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
    // Everything but the notes and the playhead.
    using State = TrackLaneState;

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
    bool hasPicture() const { return m_painter.hasPicture(); }
    // Whether it also keeps that picture under the veil of a track not heard.
    bool hasVeiledPicture() const { return m_painter.hasVeiledPicture(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

  private:
    TrackLanePainter::Scene scene() const;
    void prepareNotes() const;

    State m_state;
    mutable TrackLaneNotes m_notes;
    // Notes to prepare anew at the next paint or look.
    mutable std::optional<NoteList> m_pendingNotes;
    int64_t m_playheadTick = 0;
    mutable TrackLanePainter m_painter;
};

} // namespace orvel
