/*
 * Joins the transport bar to the editor's playback by filling the bar's empty callbacks with calls
 * on the model and the player. The player's state travels back through its isPlaying announcement,
 * which sets the bar's playing flag.
 */
#include "app/ui/piano_roll_window/editor_transport_strip.h"

#include "app/app_state.h"
#include "app/ui/piano_roll_window/editor_transport_bar.h"
#include "audio/midi_preview_player.h"
#include "editor/transport/editor_transport.h"
#include "editor/piano_roll_view_model.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orvel {

EditorTransportStrip::EditorTransportStrip(AppState &app, PianoRollViewModel &model,
                                           MIDIPreviewPlayer &player, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new EditorTransportBar(model, app, this);
    layout->addWidget(m_bar);

    QPointer<PianoRollViewModel> vm(&model);
    QPointer<MIDIPreviewPlayer> midi(&player);
    // Wraps an action in a callback without arguments that runs only while both model and player
    // still exist. The guarded pointers are copied into each callback, so a click after either is
    // destroyed does nothing.
    auto act = [vm, midi](auto action) {
        return [vm, midi, action] {
            if (vm && midi)
                action(*vm, *midi);
        };
    };
    m_bar->onPlay = act([](PianoRollViewModel &m, MIDIPreviewPlayer &p) {
        // Reads the playhead at the click, not when the callback is made.
        EditorTransport::playFromTick(m, p, m.playheadTick());
    });
    m_bar->onStop = act([](PianoRollViewModel &, MIDIPreviewPlayer &p) { p.stop(); });
    m_bar->onGoToStart = act(EditorTransport::stopAndGoToStart);
    m_bar->onPrevBar = act([](PianoRollViewModel &m, MIDIPreviewPlayer &p) {
        EditorTransport::stepBar(m, p, -1);
    });
    m_bar->onNextBar = act([](PianoRollViewModel &m, MIDIPreviewPlayer &p) {
        EditorTransport::stepBar(m, p, 1);
    });
    // The signal reports only later changes, so a player that is already running must be read once
    // here.
    m_bar->setPlaying(player.isPlaying());
    connect(&player, &MIDIPreviewPlayer::propertyChanged, this,
            [this, midi](MIDIPreviewPlayer::Property property) {
                if (midi && property == MIDIPreviewPlayer::Property::isPlaying)
                    m_bar->setPlaying(midi->isPlaying());
            });
}

} // namespace orvel
