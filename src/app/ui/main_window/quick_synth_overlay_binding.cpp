/*
 * Translates the application state into one complete overlay state and hands it over whenever a
 * part of it changes. There is no partial update: construction, the listed property changes and a
 * change of language all run rebuild(), which takes a full state from stateFrom(). The callbacks
 * in that state lead back to the application state, apart from the log one, which is the caller's
 * own.
 */
#include "app/ui/main_window/quick_synth_overlay_binding.h"

#include "app/app_state.h"
#include "base/app_language.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace orvel {

// As a child of the overlay, the binding is destroyed along with it. The state is held by
// reference and must outlive the binding, since a language change reads it too.
QuickSynthOverlayBinding::QuickSynthOverlayBinding(AppState &state, QuickSynthOverlay &overlay,
                                                   std::function<void()> showLog)
    : QObject(&overlay), m_state(state), m_overlay(overlay), m_showLog(std::move(showLog))
{
    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        using P = AppState::Property;
        switch (p) {
        case P::isSynthesizing:
        case P::synthesisProgress:
        case P::synthesisStage:
        case P::synthesisETA:
        case P::synthesisStalledMessage:
        case P::lastSynthesizedWAV:
        case P::leftOutTracksNotice:
        case P::unreadableTake:
        case P::stoppedRun:
            rebuild();
            break;
        default:
            break;
        }
    });
    // The sentence around a take's reason follows the language.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &QuickSynthOverlayBinding::rebuild);
    rebuild();
}

QuickSynthOverlay::State QuickSynthOverlayBinding::stateFrom(AppState &state,
                                                             std::function<void()> showLog)
{
    QuickSynthOverlay::State s;
    s.isSynthesizing = state.isSynthesizing();
    s.progress = state.synthesisProgress();
    s.stage = state.synthesisStage();
    s.eta = state.synthesisETA();
    s.wavPath = state.lastSynthesizedWAV();
    s.takeProblem = state.currentTakeProblem();
    // The line belongs to the takes of its run: its WAV and the live remixes
    // made beside it, not an earlier take chosen from the history.
    const std::optional<LeftOutTracksNotice> &leftOut = state.leftOutTracksNotice();
    // For the run folder /a/run2, the take /a/run2/x.wav gets the line and /a/run1/x.wav does not.
    if (leftOut && s.wavPath &&
        QFileInfo(*s.wavPath).absolutePath() == QDir(leftOut->runFolder).absolutePath())
        s.takeNotice = leftOut->line;
    // The callbacks are stored in the overlay's state and may be called late; once the AppState is
    // gone they do nothing.
    QPointer<AppState> weak(&state);
    s.onCancel = [weak] {
        if (!weak)
            return;
        // A copy: the run may clear its cancel while it runs.
        const std::function<void()> cancel = weak->cancelSynthesis();
        if (cancel)
            cancel();
    };
    s.onDismiss = [weak] {
        if (weak)
            weak->setShowMiniPlayer(false);
    };
    s.stoppedNote = state.stoppedRunNote();
    s.onCloseStoppedNote = [weak] {
        if (weak)
            weak->setStoppedRun(std::nullopt);
    };
    s.stalledMessage = state.synthesisStalledMessage();
    s.onShowLog = std::move(showLog);
    return s;
}

void QuickSynthOverlayBinding::rebuild()
{
    // m_showLog is passed as a copy, so the move inside stateFrom() leaves the member intact for
    // the next rebuild.
    m_overlay.setState(stateFrom(m_state, m_showLog));
}

} // namespace orvel
