#pragma once

#include "editor/arrangement/track_list_model.h"
#include "editor/ui/voices/voice_avatar_view.h"

#include <QUuid>
#include <QWidget>

class QGraphicsOpacityEffect;
class QRegion;

namespace orvel {

class AppState;
class PanSlider;
class StudioLabel;
class SymbolLabel;
class TrackToggleButton;
class VerticalVolumeSlider;

// One track's column in the mixer: its colour, voice picture and name (both
// select it), its voice and whether that voice still needs synthesis, pan,
// mute, solo and the volume fader with its readout. Every edit goes through
// the editing model as one undo step; a drag records its step on the first
// change that alters the value. The strip draws what it is given: the mixer
// view hands it the track's row whenever that row changes.
class MixerChannelStrip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 96;

    MixerChannelStrip(AppState &app, const TrackListModel::Row &row, int index, QWidget *parent = nullptr);

    QUuid trackID() const { return m_row.id; }
    int index() const { return m_index; }
    // Shows the track's new row, at `index` in the song.
    void setRow(const TrackListModel::Row &row, int index);
    // The voice text and the synthesis warning again (the settings voice or
    // the tracks needing synthesis changed).
    void refreshVoiceRow();

    bool isCurrent() const { return m_row.current; }
    double pictureOpacity() const;
    double faderOpacity() const;
    QString voiceText() const;
    bool voiceIsMissing() const;
    bool warningShown() const;
    QString percentText() const;
    QString decibelText() const;
    QWidget *picture() const { return m_picture; }
    QWidget *nameButton() const { return m_name; }
    PanSlider *panSlider() const { return m_pan; }
    VerticalVolumeSlider *fader() const { return m_fader; }
    TrackToggleButton *muteButton() const { return m_mute; }
    TrackToggleButton *soloButton() const { return m_solo; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void applyRow(bool all, const TrackListModel::Row &previous);
    QRegion borderBand() const;
    void selectTrack();
    void beginGesture(const QString &label);

    AppState &m_app;
    TrackListModel::Row m_row;
    int m_index = 0;
    VoiceAvatarView *m_picture = nullptr;
    QWidget *m_name = nullptr;
    QWidget *m_voice = nullptr;
    SymbolLabel *m_warning = nullptr;
    PanSlider *m_pan = nullptr;
    StudioLabel *m_panText = nullptr;
    TrackToggleButton *m_mute = nullptr;
    TrackToggleButton *m_solo = nullptr;
    VerticalVolumeSlider *m_fader = nullptr;
    QGraphicsOpacityEffect *m_faderFade = nullptr;
    StudioLabel *m_percent = nullptr;
    StudioLabel *m_decibels = nullptr;
};

} // namespace orvel
