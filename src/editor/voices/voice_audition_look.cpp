/*
 * Turns the audition store's state of a voice into the look of its button. Preparing and Failed
 * settle the look by themselves; isPlaying counts only in the Ready and Idle states.
 */
#include "editor/voices/voice_audition_look.h"

#include "base/app_language.h"

#include <algorithm>
#include <cmath>

namespace orvel {

VoiceAuditionLook VoiceAuditionLook::of(const AuditionStore::State &state, bool isPlaying)
{
    using StateKind = AuditionStore::State::Kind;
    const AppLanguage &language = AppLanguage::shared();
    VoiceAuditionLook look;
    switch (state.kind) {
    case StateKind::Preparing: {
        look.kind = Kind::Progress;
        // std::clamp would pass NaN through, so a progress that is not finite counts as 0 and
        // draws the minimum arc of 0.05.
        const double progress = std::isfinite(state.progress) ? state.progress : 0.0;
        look.arc = std::clamp(progress, kMinimumArc, 1.0);
        return look;
    }
    case StateKind::Failed:
        look.kind = Kind::Warning;
        look.help = state.message; // the store words it in the interface language
        return look;
    case StateKind::Ready:
    case StateKind::Idle:
        break;
    }
    look.kind = isPlaying ? Kind::Stop : Kind::Play;
    look.help = language.localized(QStringLiteral("この声を試聴（初めての声は その場で短く合成します）"));
    return look;
}

} // namespace orvel
