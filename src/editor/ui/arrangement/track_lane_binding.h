#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

namespace orvel {

class PianoRollViewModel;
class TrackLaneView;

// Keeps one lane supplied from the editing model and connects its actions
// to it. The lane follows its track by id: each update finds the track's
// place in the song, and a lane whose track is gone stays as it was until
// its row goes. A playhead step repaints only the playhead's strips, an
// edit of the track's notes what it changed, a tint the lane over its
// picture; a lane whose track did not change does nothing.
class TrackLaneBinding : public QObject {
    Q_OBJECT

  public:
    TrackLaneBinding(PianoRollViewModel &model, const QUuid &trackID, TrackLaneView &lane,
                     QObject *parent = nullptr);

    // The host's way of opening the piano roll on this track.
    std::function<void()> onOpen;

    // The track's place in the song at the last update, -1 when it is gone.
    qsizetype index() const { return m_index; }
    void update();

  private:
    qsizetype findIndex() const;

    QPointer<PianoRollViewModel> m_model;
    QUuid m_trackID;
    QPointer<TrackLaneView> m_lane;
    qsizetype m_index = -1;
};

} // namespace orvel
