#pragma once

#include "app/ui/piano_roll_window/piano_roll_view.h"

#include <QPointer>
#include <QUuid>

#include <functional>

class QAbstractAnimation;
class QVBoxLayout;

namespace orvel {

class ArrangeSplitter;
class PianoRollViewModel;
class TrackHeaderCard;
class TrackLaneBinding;
class TrackLaneView;

// One track's row of the arrangement: its header card (and, while open, its
// voice panel below it) in the track column, the splitter that resizes the
// column, and its lane. The first track's card and voice button carry the
// tutorial's anchors.
class ArrangementTrackRow : public PianoRollTrackRow {
    Q_OBJECT

  public:
    // The voice panel shown under the card while the track's voice list is
    // open; none leaves the place empty.
    static std::function<QWidget *(PianoRollView &view, const QUuid &trackID, QWidget *parent)> &
    makeVoicePanel();

    ArrangementTrackRow(PianoRollView &view, const QUuid &trackID, QWidget *parent = nullptr);
    ~ArrangementTrackRow() override;

    void setTrackIndex(int index) override;
    void setColumnWidth(double width) override;
    void songChanged() override;

    TrackHeaderCard *card() const { return m_card; }
    ArrangeSplitter *splitter() const { return m_splitter; }
    TrackLaneView *lane() const { return m_lane; }
    // The open voice list; none while closed or closing.
    QWidget *voicePanel() const { return m_voicePanel; }
    // The list on its way out, until its motion ends.
    QWidget *closingVoicePanel() const { return m_closingPanel; }
    // The list's opening or closing motion while it runs.
    QAbstractAnimation *voicePanelMotion() const { return m_voicePanelMotion; }

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void syncVoicePanel();
    void placeSplitter();
    void moveVoicePanel(QWidget *panel, bool opening);
    void stopVoicePanelMotion();

    PianoRollView &m_view;
    PianoRollViewModel &m_model;
    QUuid m_trackID;
    int m_index = -1; // none until the view places the row
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    TrackHeaderCard *m_card = nullptr;
    QPointer<QWidget> m_voicePanel;
    QPointer<QWidget> m_closingPanel;
    QAbstractAnimation *m_voicePanelMotion = nullptr;
    ArrangeSplitter *m_splitter = nullptr;
    TrackLaneView *m_lane = nullptr;
    TrackLaneBinding *m_binding = nullptr;
};

} // namespace orvel
