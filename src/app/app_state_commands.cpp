// How menus, the home panel and the AI channel reach the editor through the
// application state, the mixdown preflight, and MIDI keyboard input.
#include "app/app_state.h"

#include "audio/metronome.h"
#include "audio/midi_preview_player.h"
#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/localized_text.h"
#include "base/record_id.h"
#include "editor/piano_roll_view_model.h"
#include "model/quantize_value.h"
#include "model/ticks.h"

#include <QPointer>

#include <algorithm>

namespace orvel {
namespace {

// Commands reach the editor through three optional bundles of callbacks, each tagged with the
// token of the editor that registered it. A command sent while no bundle is registered may open a
// window and then polls until the bundle appears or the tries run out. A separate check gives the
// first reason why a mixdown cannot run. MIDI keys are auditioned and, depending on the input
// mode, written as notes at once or on release; the release path pairs with start ticks kept per
// pitch, which beginning and stopping a recording both clear.
constexpr double kAuditionSeconds = 0.35;
constexpr double kDefaultCountInBPM = 120.0;
constexpr int kDefaultCountInBeats = 4;
constexpr int kRecordedVelocity = 100;

} // namespace

// --- Bundles ---------------------------------------------------------------------

void AppState::registerEditorBundles(EditorCommands commands, HomeActions home,
                                     MixdownActions mixdown)
{
    editorCommands = std::move(commands);
    homeActions = std::move(home);
    mixdownActions = std::move(mixdown);
}

void AppState::unregisterEditorBundles(const QUuid &token)
{
    // Each bundle is dropped only if it still carries this token, so an editor that leaves late
    // cannot remove what another editor has registered since.
    if (editorCommands && editorCommands->token == token)
        editorCommands.reset();
    if (homeActions && homeActions->token == token)
        homeActions.reset();
    if (mixdownActions && mixdownActions->token == token)
        mixdownActions.reset();
}

void AppState::editorCameOnScreen(const QUuid &token, bool isKey,
                                  std::function<void()> takeBundles)
{
    m_editors.arrive(token, isKey, std::move(takeBundles));
}

void AppState::editorKeyChanged(const QUuid &token, bool isKey)
{
    m_editors.setKey(token, isKey);
}

void AppState::editorLeftScreen(const QUuid &token)
{
    m_editors.leave(token);
    // If the bundles belong to another editor they survive this call, all three are still set, and
    // no hand-over is requested.
    unregisterEditorBundles(token);
    // Handed on in the same turn: a command sent meanwhile finds an editor.
    if (!editorCommands || !homeActions || !mixdownActions)
        m_editors.handOverBundles();
}

// One rule for the three bundles: look now, then every 0.05 s; the 41st
// look without a bundle gives up.
template <typename Bundle>
static void waitForBundle(AppState *state, const std::optional<Bundle> AppState::*field,
                          std::function<void(const Bundle &)> action, int attempt,
                          const std::function<void(int, std::function<void()>)> &later)
{
    if (const std::optional<Bundle> &bundle = state->*field) {
        const Bundle copy = *bundle; // the action may replace the field
        action(copy);
        return;
    }
    if (attempt >= AppState::kBundleWaitAttempts) {
        // The action is dropped without being run; this optional handler is the only sign the user
        // can get of it.
        if (state->editorDidNotAppear)
            state->editorDidNotAppear();
        return;
    }
    // The action and the timer function are captured by value because the caller's frame is gone
    // when the next look happens.
    later(AppState::kBundleWaitMilliseconds, [state, field, action, attempt, later] {
        waitForBundle(state, field, action, attempt + 1, later);
    });
}

void AppState::waitForEditorCommands(std::function<void(const EditorCommands &)> action,
                                     int attempt)
{
    waitForBundle<EditorCommands>(
        this, &AppState::editorCommands, std::move(action), attempt,
        [this](int ms, std::function<void()> w) { later(ms, std::move(w)); });
}

void AppState::waitForHomeActions(std::function<void(const HomeActions &)> action, int attempt)
{
    waitForBundle<HomeActions>(
        this, &AppState::homeActions, std::move(action), attempt,
        [this](int ms, std::function<void()> w) { later(ms, std::move(w)); });
}

void AppState::waitForMixdownActions(std::function<void(const MixdownActions &)> action,
                                     int attempt)
{
    waitForBundle<MixdownActions>(
        this, &AppState::mixdownActions, std::move(action), attempt,
        [this](int ms, std::function<void()> w) { later(ms, std::move(w)); });
}

void AppState::whenEditorCommandsReady(std::function<void(const EditorCommands &)> action)
{
    // The first look is made in this turn, so with a bundle already registered the action runs
    // before this call returns, unlike in performEditorCommand.
    waitForEditorCommands(std::move(action), 0);
}

void AppState::whenHomeActionsReady(std::function<void(const HomeActions &)> action)
{
    waitForHomeActions(std::move(action), 0);
}

void AppState::performEditorCommand(bool closingHome,
                                    std::function<void(const EditorCommands &)> action)
{
    if (closingHome)
        setShowHome(false);
    // A window that is open but has not registered yet is only waited for, so no second window is
    // requested.
    if (!editorCommands && !editorWindowIsOpen() && openEditorWindow)
        openEditorWindow();
    // The first look waits one turn, so the caller's own turn (the menu
    // action that opened the window) ends first.
    later(0, [this, action = std::move(action)] { waitForEditorCommands(action, 0); });
}

void AppState::performEditorAction(bool closingHome, std::function<void()> action)
{
    // The bundle is ignored, but the action still waits until an editor has registered its
    // commands.
    performEditorCommand(closingHome,
                         [action = std::move(action)](const EditorCommands &) { action(); });
}

void AppState::runMixdown(MixdownKind kind)
{
    if (m_showHome)
        return;
    if (!mixdownActions && !editorWindowIsOpen() && openEditorWindow)
        openEditorWindow();
    // Same one-turn delay as in performEditorCommand. The home panel is checked before the delay
    // and not again when the bundle arrives.
    later(0, [this, kind] {
        waitForMixdownActions([kind](const MixdownActions &actions) { actions.run(kind); }, 0);
    });
}

QString AppState::noNEUTRINOFolderReason()
{
    return text("NEUTRINO フォルダが設定されていません");
}

std::optional<QString> AppState::mixdownUnavailableReason(MixdownKind kind) const
{
    // The first obstacle found decides the message, going from the state of the application to the
    // song and then to the range; nullopt means nothing stands in the way.
    if (m_showHome)
        return text("ホームを閉じて曲を開いてください");
    if (m_isSynthesizing)
        return text("合成中です");
    if (m_songRead)
        return text("曲を読み込んでいます");
    if (m_config.neutrinoDirectory.isEmpty())
        return noNEUTRINOFolderReason();
    // The remaining checks concern the open song's notes and loop range, which are not consulted
    // for this kind.
    if (kind == MixdownKind::fromFile)
        return std::nullopt;

    const MusicDocument &song = m_pianoRollVM->document();
    const MusicTrack current = m_pianoRollVM->currentTrack();
    if (isSelectedTrackOnly(kind)) {
        if (current.notes.isEmpty())
            return text("選択中のトラックに音符がありません");
    } else if (std::none_of(song.tracks.cbegin(), song.tracks.cend(),
                            [](const MusicTrack &t) { return !t.notes.isEmpty(); })) {
        // none_of is also true for an empty list, so a song without tracks ends here too.
        return text("音符がありません");
    }
    if (!isRange(kind))
        return std::nullopt;

    const int64_t from = m_pianoRollVM->loopStartTick();
    const int64_t to = m_pianoRollVM->loopEndTick();
    // A quarter of ppq: at 480 a range of 119 ticks is refused and one of 120 passes. Up to a ppq
    // of 3 the division would give 0 and let an empty range through, hence the floor of 1.
    const int64_t shortest = song.ppq > 3 ? song.ppq / 4 : 1;
    if (!m_pianoRollVM->hasValidLoopRange() || saturatingSub(to, from) < shortest)
        return text("区間が選ばれていません（物差しを Shift+ドラッグ）");
    if (kind == MixdownKind::rangeAllTracks) {
        // One track with a matching note is enough, and the loop stops at the first one.
        bool found = false;
        for (qsizetype t = 0; t < song.tracks.size() && !found; ++t)
            found = m_rangeNotes.hasNoteStartingIn(t, song.tracks.at(t).notes, from, to);
        if (!found)
            return text("区間の中に音符がありません");
    } else if (!m_rangeNotes.hasNoteStartingIn(m_pianoRollVM->currentTrackIndex(), current.notes,
                                               from, to)) {
        return text("区間の中に選択中のトラックの音符がありません");
    }
    return std::nullopt;
}

// --- MIDI input ------------------------------------------------------------------

void AppState::addRecordedNote(int64_t start, int64_t length, int pitch, int velocity)
{
    NoteEvent note;
    note.id = RecordID::make();
    // Start and length are clamped separately: a start of -5 becomes 0 without shortening the
    // note, and a length of 0 becomes 1.
    note.tick = std::clamp<int64_t>(start, 0, tickCeiling);
    note.duration = std::clamp<int64_t>(length, 1, tickCeiling);
    note.pitch = std::clamp(pitch, 0, 127);
    note.velocity = velocity;
    m_pianoRollVM->addNote(note);
}

void AppState::handleMIDINoteOn(int pitch, int velocity)
{
    const MIDIInputManager::Mode mode = m_midiInput->mode();
    if (mode == MIDIInputManager::Mode::off)
        return;
    // The key sounds in every mode but off, even in realtime mode while nothing is playing and no
    // start is stored.
    m_midiPlayer->previewNote(pitch, velocity, kAuditionSeconds);
    PianoRollViewModel &vm = *m_pianoRollVM;
    if (mode == MIDIInputManager::Mode::stepInput) {
        const int64_t ppq = vm.document().ppq;
        // If the playhead at 250 is floored to 240 and the grid step is 120 ticks, the note starts
        // at 240 and the playhead goes to 360, not 370. Each key press advances it, so the keys of
        // a chord land on successive steps.
        const int64_t start = vm.floorTickToGrid(vm.playheadTick());
        addRecordedNote(start, ticks(vm.defaultNoteLength(), ppq), pitch, velocity);
        // The playhead moves by one grid step, not by the note's length.
        vm.setPlayheadTick(saturatingAdd(start, ticks(vm.quantizeValue(), ppq)));
    } else if (mode == MIDIInputManager::Mode::realtimeRecord && m_midiPlayer->isPlaying()) {
        // Only pitch and start tick are kept, so the note written on release gets
        // kRecordedVelocity instead of the played one.
        announce(Property::realtimeRecordStarts,
                 [&] { m_realtimeRecordStarts.insert(pitch, vm.playheadTick()); });
    }
}

void AppState::handleMIDINoteOff(int pitch)
{
    if (m_midiInput->mode() != MIDIInputManager::Mode::realtimeRecord)
        return;
    std::optional<int64_t> start;
    announce(Property::realtimeRecordStarts, [&] {
        // Taking the start removes it, so a repeated note-off adds nothing. A key pressed before
        // playback began has no start either.
        if (m_realtimeRecordStarts.contains(pitch))
            start = m_realtimeRecordStarts.take(pitch);
    });
    if (!start)
        return;
    // At a ppq of 480 the minimum is 30 ticks, so a 10-tick tap becomes 30. A playhead that has
    // jumped back behind the start gives a negative length and ends at the same minimum. Below a
    // ppq of 16 this is 0, which addRecordedNote raises to 1.
    const int64_t shortest = m_pianoRollVM->document().ppq / 16;
    int64_t length = saturatingSub(m_pianoRollVM->playheadTick(), *start);
    if (length <= shortest)
        length = shortest;
    addRecordedNote(*start, length, pitch, kRecordedVelocity);
}

bool AppState::beginRealtimeRecording()
{
    if (m_midiInput->mode() != MIDIInputManager::Mode::realtimeRecord || m_midiPlayer->isPlaying())
        return false;
    const MusicDocument &song = m_pianoRollVM->document();
    const int64_t playhead = m_pianoRollVM->playheadTick();
    // The last listed event at or before the playhead wins, which relies on the map being in tick
    // order. With 120 at tick 0 and 90 at tick 1920, a playhead at 2000 counts in at 90. If every
    // event lies later, the first one's tempo stays.
    double bpm = song.tempoMap.isEmpty() ? kDefaultCountInBPM : song.tempoMap.first().bpm;
    for (const TempoEvent &tempo : song.tempoMap)
        if (tempo.tick <= playhead)
            bpm = tempo.bpm;
    // Clamping happens in 64 bits before the cast, so a huge numerator becomes 64 instead of being
    // truncated, and 0 still gives one beat.
    const int beats =
        song.timeSignatures.isEmpty()
            ? kDefaultCountInBeats
            : static_cast<int>(std::clamp<int64_t>(song.timeSignatures.first().numerator, 1, 64));
    m_metronome->setEnabled(true);
    // Starts left from an earlier take would otherwise turn into notes when their keys are
    // released during this one.
    announce(Property::realtimeRecordStarts, [&] { m_realtimeRecordStarts.clear(); });
    // The callback runs after the count-in, when this object may already be destroyed; the
    // QPointer is null by then.
    const QPointer<AppState> self(this);
    m_metronome->startCountIn(beats, bpm, [self] {
        if (!self)
            return;
        // The playhead is read when the count ends, so moving it meanwhile changes where playback
        // starts but not the tempo of the count.
        PianoRollViewModel &vm = *self->m_pianoRollVM;
        self->m_midiPlayer->play(vm.document(), vm.playheadTick(), std::nullopt, std::nullopt,
                                 true);
    });
    // True means the count-in was started, not that playback is already running.
    return true;
}

void AppState::stopPreviewAndRecording()
{
    // The count-in goes first because its callback is what starts the player.
    m_metronome->stopCountIn();
    if (m_midiPlayer->isPlaying())
        m_midiPlayer->stop();
    // Keys still held lose their start, so releasing them later adds no note.
    announce(Property::realtimeRecordStarts, [&] { m_realtimeRecordStarts.clear(); });
}

} // namespace orvel
