#include "app/piano_roll_view_upkeep.h"

#include "editor/live_check/live_validation.h"

namespace orvel {

PianoRollViewUpkeep::PianoRollViewUpkeep(AppState *app, PianoRollViewModel &model,
                                         MIDIPreviewPlayer &player, QObject *parent)
    : QObject(parent), m_app(app), m_model(&model), m_player(&player),
      m_validation(new LiveValidation(model, this)),
      m_currentVoice(model.currentTrack().characterName)
{
    connect(&player, &MIDIPreviewPlayer::propertyChanged, this,
            &PianoRollViewUpkeep::playerChanged);
    connect(&model, &PianoRollViewModel::propertyChanged, this,
            &PianoRollViewUpkeep::modelChanged);
    if (app)
        connect(app, &AppState::propertyChanged, this, &PianoRollViewUpkeep::appChanged);
}

PianoRollViewUpkeep::~PianoRollViewUpkeep() = default;

void PianoRollViewUpkeep::playerChanged(MIDIPreviewPlayer::Property property)
{
    if (!m_model || !m_player)
        return;
    switch (property) {
    case MIDIPreviewPlayer::Property::playheadTick:
        m_model->setPlayheadTick(m_player->playheadTick());
        break;
    case MIDIPreviewPlayer::Property::isPlaying:
        m_model->setIsPlaying(m_player->isPlaying());
        break;
    default:
        break;
    }
}

void PianoRollViewUpkeep::modelChanged(PianoRollViewModel::Property property)
{
    if (!m_model)
        return;
    using Property = PianoRollViewModel::Property;
    switch (property) {
    case Property::playheadTick:
        m_model->scrollArrangeToPlayhead(m_player && m_player->isPlaying());
        break;
    case Property::currentTrackIndex:
        m_currentVoice = m_model->currentTrack().characterName;
        chooseVoice();
        break;
    case Property::document: {
        // Only a change of the current track's voice asks for a new choice;
        // note edits leave it alone.
        QString voice = m_model->currentTrack().characterName;
        if (voice != m_currentVoice) {
            m_currentVoice = std::move(voice);
            chooseVoice();
        }
        break;
    }
    default:
        break;
    }
}

void PianoRollViewUpkeep::appChanged(AppState::Property property)
{
    switch (property) {
    case AppState::Property::charactersLoaded:
        chooseVoice();
        break;
    case AppState::Property::config:
        // A settings write (a voice chosen for the current track, another
        // NEUTRINO folder) may change the voices' ranges the issues were
        // found with; the check runs after the write has taken effect.
        m_validation->schedule();
        break;
    default:
        break;
    }
}

void PianoRollViewUpkeep::chooseVoice()
{
    if (m_app)
        m_app->selectCharacterForCurrentTrack();
}

} // namespace orvel
