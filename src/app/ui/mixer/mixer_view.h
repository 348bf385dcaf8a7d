#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace orvel {

class AppState;
class MixerChannelStrip;
class MixerMasterStrip;
class MixerMeterModel;
class TrackListModel;

// The mixer panel's content: a horizontally scrolling row of channel strips,
// one per track in the song's order, a divider and the master strip, which
// stays in place. The strips follow the track list model, so an edit that
// changes no track's mix (a note edit) touches no strip, and a fader drag
// repaints only its own strip.
class MixerView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMasterWidth = 132;
    static constexpr int kMasterPadding = 8;

    MixerView(AppState &app, MixerMeterModel &meter, QWidget *parent = nullptr);
    ~MixerView() override;

    const QList<MixerChannelStrip *> &strips() const { return m_strips; }
    MixerMasterStrip *masterStrip() const { return m_master; }
    QScrollArea *scrollArea() const { return m_scroll; }
    TrackListModel &tracks() const { return *m_tracks; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void rebuildStrips();
    void rowChanged(int row);
    void refreshVoiceRows();

    AppState &m_app;
    TrackListModel *m_tracks = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QList<MixerChannelStrip *> m_strips;
    MixerMasterStrip *m_master = nullptr;
};

} // namespace orvel
