/*
 * Gives an avatar the application's voices now and again whenever they change; the view is the
 * connection's context object, so the updates end when the view is destroyed.
 */
#include "app/ui/voices/voice_avatar_binding.h"

#include "app/app_state.h"
#include "editor/ui/voices/voice_avatar_view.h"

#include <QPointer>

namespace orvel {

void VoiceAvatarBinding::follow(VoiceAvatarView &view, AppState &state)
{
    view.setCharacters(state.characters());
    QObject::connect(&state, &AppState::propertyChanged, &view,
                     [view = QPointer<VoiceAvatarView>(&view), state = &state](AppState::Property p) {
                         if (view && p == AppState::Property::characters)
                             view->setCharacters(state->characters());
                     });
}

} // namespace orvel
