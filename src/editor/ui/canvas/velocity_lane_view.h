#pragma once

#include "editor/piano_roll_view_model.h"
#include "editor/canvas/velocity_lane_layout.h"

#include <QPointer>
#include <QUuid>
#include "model/note_list.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

class CanvasScrollFollower;
class CanvasSongIndex;

// The strip under the canvas that shows each note of the current track as a
// bar of its velocity. Dragging a bar sets that note's velocity (one undo
// step per drag); Up and Down raise or lower the selected notes of the
// current track by 1 (one step per key press). Scrolls with the canvas.
class VelocityLaneView : public QWidget
{
    Q_OBJECT

public:
    explicit VelocityLaneView(PianoRollViewModel &model, QWidget *parent = nullptr);
    ~VelocityLaneView() override;

    // Told the dragged value and the pointer's global position while a bar is
    // dragged; none when the drag ends.
    std::function<void(std::optional<int64_t> value, QPointF globalPos)> onVelocityDrag;

    double scrollOffsetX() const;
    VelocityLaneLayout laneLayout() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyDrag(QPointF position);
    void nudgeSelected(int64_t delta, bool repeated);
    QColor trackColor(const MusicTrack &track) const;

    QPointer<PianoRollViewModel> m_model;
    CanvasScrollFollower *m_follower = nullptr;
    CanvasSongIndex *m_index = nullptr;
    std::optional<QUuid> m_draggingNoteID;
    // The key held down has recorded its undo step.
    bool m_heldKeyStepOpen = false;
    // What the last paint drew the bars from: a change of the song that
    // leaves them (a mute, a solo, a fader, another track's notes, a
    // transpose, an edit of notes outside the view) is not painted again.
    struct Drawn {
        qsizetype track = -1;
        NoteList notes;
        QColor color;
    };
    std::optional<Drawn> m_drawn;
    bool showsWhatItDrew();
    bool barsInViewAlike(const NoteList &drawn, const NoteList &now) const;
};

} // namespace orvel
