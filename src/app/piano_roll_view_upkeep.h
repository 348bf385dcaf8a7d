#pragma once

#include "app/app_state.h"
#include "audio/midi_preview_player.h"
#include "editor/piano_roll_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace orvel {

class LiveValidation;

// What the main window's piano-roll view keeps in step while it is shown:
// the player's playhead and play state go into the editing model, the
// arrangement follows the playhead, the voice choice follows the current
// track and the voice scan, and the live issues follow the song and the
// settings that give the voices' ranges. Reactions
// run on changes only, never for the values found at the start.
class PianoRollViewUpkeep : public QObject {
    Q_OBJECT

  public:
    // Without an application state the voice choice is left alone.
    PianoRollViewUpkeep(AppState *app, PianoRollViewModel &model, MIDIPreviewPlayer &player,
                        QObject *parent = nullptr);
    ~PianoRollViewUpkeep() override;

    LiveValidation &liveValidation() const { return *m_validation; }

  private:
    void playerChanged(MIDIPreviewPlayer::Property property);
    void modelChanged(PianoRollViewModel::Property property);
    void appChanged(AppState::Property property);
    void chooseVoice();

    QPointer<AppState> m_app;
    QPointer<PianoRollViewModel> m_model;
    QPointer<MIDIPreviewPlayer> m_player;
    LiveValidation *m_validation = nullptr;
    QString m_currentVoice;
};

} // namespace orvel
