#include "app/app_state.h"

#include "app_state_fixture.h"

#include <QFile>

namespace orvel {
namespace {

NoteEvent note(int64_t tick, int64_t duration = 240)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    return n;
}

// The helpers bring a state to the point where editor commands and mixdown questions are of
// interest.
class AppStateCommandsTest : public testing::AppStateFixture {
  protected:
    // Closes the home screen and sets a NEUTRINO folder, because either one missing would be the
    // mixdown reason given in place of the one under test.
    AppState &ready()
    {
        AppState &s = makeState();
        s.setShowHome(false);
        s.editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/n"); });
        return s;
    }
    void setSong(AppState &s, const MusicDocument &song) { s.pianoRollVM().setDocument(song); }
    // Only save is filled in. It writes through the pointer, so the list must outlive every state
    // the bundle is registered with.
    EditorCommands commands(const QUuid &token, QStringList *log)
    {
        EditorCommands c;
        c.token = token;
        c.save = [log] { log->append(QStringLiteral("save")); };
        return c;
    }
};

// Each row breaks one condition or sits on its edge. The first row breaks several at once and
// still expects the home text, which fixes that check as the first. The shortest usable range is a
// quarter of the ppq: at 480 that is 120 ticks, so 119 is refused and 120 passes. At ppq 2 the
// quarter is 0 in whole numbers, and one tick is enough.
TEST_F(AppStateCommandsTest, MixdownPreflightTable)
{
    using K = MixdownKind;
    const QString home = QStringLiteral("ホームを閉じて曲を開いてください");
    const QString noRange = QStringLiteral("区間が選ばれていません（物差しを Shift+ドラッグ）");
    // An empty expected value means that the mixdown may run. The loop bounds are ticks, with the
    // end exclusive, and may be given reversed.
    struct Case {
        const char *name;
        bool showHome;
        bool synthesizing;
        bool folder;
        int64_t ppq;
        QList<QList<NoteEvent>> tracks;
        qsizetype currentTrack;
        int64_t loopStart, loopEnd;
        K kind;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {"home first, even for fromFile", true, true, false, 480, {}, 0, 0, 0, K::fromFile, home},
        {"synthesising",
         false,
         true,
         true,
         480,
         {{note(0)}},
         0,
         0,
         0,
         K::allTracks,
         QStringLiteral("合成中です")},
        {"no folder",
         false,
         false,
         false,
         480,
         {{note(0)}},
         0,
         0,
         0,
         K::allTracks,
         QStringLiteral("NEUTRINO フォルダが設定されていません")},
        {"fromFile needs no notes", false, false, true, 480, {}, 0, 0, 0, K::fromFile, {}},
        {"no tracks",
         false,
         false,
         true,
         480,
         {},
         0,
         0,
         0,
         K::allTracks,
         QStringLiteral("音符がありません")},
        {"selected track out of range",
         false,
         false,
         true,
         480,
         {{note(0)}},
         5,
         0,
         0,
         K::selectedTrack,
         QStringLiteral("選択中のトラックに音符がありません")},
        {"all tracks", false, false, true, 480, {{}, {note(0)}}, 0, 0, 0, K::allTracks, {}},
        {"loop of 119 ticks",
         false,
         false,
         true,
         480,
         {{note(0)}},
         0,
         0,
         119,
         K::rangeAllTracks,
         noRange},
        {"loop of 120 ticks",
         false,
         false,
         true,
         480,
         {{note(0)}},
         0,
         0,
         120,
         K::rangeAllTracks,
         {}},
        {"ppq 2, loop of 1 tick",
         false,
         false,
         true,
         2,
         {{note(0, 1)}},
         0,
         0,
         1,
         K::rangeAllTracks,
         {}},
        {"reversed loop",
         false,
         false,
         true,
         480,
         {{note(0)}},
         0,
         500,
         100,
         K::rangeAllTracks,
         noRange},
        {"held note only crosses the range",
         false,
         false,
         true,
         480,
         {{note(0, 2000)}},
         0,
         480,
         960,
         K::rangeAllTracks,
         QStringLiteral("区間の中に音符がありません")},
        {"range end is not in the range",
         false,
         false,
         true,
         480,
         {{note(960)}},
         0,
         480,
         960,
         K::rangeAllTracks,
         QStringLiteral("区間の中に音符がありません")},
        {"other track has the range's note",
         false,
         false,
         true,
         480,
         {{note(0)}, {note(500)}},
         0,
         480,
         960,
         K::rangeSelectedTrack,
         QStringLiteral("区間の中に選択中のトラックの音符がありません")},
        {"selected track in range",
         false,
         false,
         true,
         480,
         {{note(0)}, {note(500)}},
         1,
         480,
         960,
         K::rangeSelectedTrack,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before the state is made, so that no case starts from a config file an earlier
        // case left behind. The rows without a folder depend on this.
        QFile::remove(support() + QStringLiteral("/config.json"));
        AppState &s = makeState();
        s.setShowHome(c.showHome);
        s.setIsSynthesizing(c.synthesizing);
        if (c.folder)
            s.editConfig([](NEUTRINOConfig &cfg) { cfg.neutrinoDirectory = QStringLiteral("/n"); });
        MusicDocument song;
        song.ppq = c.ppq;
        // The rows without tracks need a song with none at all, so the list is emptied before the
        // row's own tracks are added.
        song.tracks.clear();
        for (const QList<NoteEvent> &notes : c.tracks) {
            MusicTrack t;
            t.notes = notes;
            song.tracks.append(t);
        }
        setSong(s, song);
        // The track index and the loop are set after the song, since they refer to it. Index 5
        // with a single track is deliberate: the answer must be a reason, not a read past the
        // list.
        s.pianoRollVM().setCurrentTrackIndex(c.currentTrack);
        s.pianoRollVM().setLoopStartTick(c.loopStart);
        s.pianoRollVM().setLoopEndTick(c.loopEnd);
        EXPECT_EQ(s.mixdownUnavailableReason(c.kind), c.expected);
        // Ends this case's state before the next is made; the reference s must not be used after
        // this.
        state.reset();
    }
}

// The range items are asked again and again while nothing changes; each
// answer still follows the notes, the range and the current track.
TEST_F(AppStateCommandsTest, RangeReasonsFollowEditsRangeMovesAndTrackSwitches)
{
    using K = MixdownKind;
    const QString noneInRange = QStringLiteral("区間の中に音符がありません");
    const QString noneOfTrack = QStringLiteral("区間の中に選択中のトラックの音符がありません");
    AppState &s = ready();
    MusicDocument song;
    song.tracks.clear();
    // One note per track, at 0 and at 3840. The range set below runs from 1920 to 3840 and holds
    // neither, because its end is exclusive.
    for (int64_t start : {0, 3840}) {
        MusicTrack t;
        t.notes = {note(start)};
        song.tracks.append(t);
    }
    setSong(s, song);
    PianoRollViewModel &vm = s.pianoRollVM();
    vm.setLoopStartTick(1920);
    vm.setLoopEndTick(3840);
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeAllTracks), noneInRange);
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeSelectedTrack), noneOfTrack);

    // A note added into the range, then moved out of it again.
    vm.addNote(note(1920));
    // The new note goes to the current track, so it answers both the question about all tracks and
    // the one about the selected track.
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeAllTracks), std::nullopt);
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeSelectedTrack), std::nullopt);
    // Undo changes the notes without touching the range or the track. An answer remembered from
    // before the undo would be wrong here.
    vm.undo();
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeAllTracks), noneInRange);

    // The range moves over the second track's note: the current track
    // (the first) still has none there, until the second is current.
    vm.setLoopEndTick(3841);
    // One tick more brings the note at 3840 into the range.
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeAllTracks), std::nullopt);
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeSelectedTrack), noneOfTrack);
    vm.selectTrack(qsizetype(1));
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeSelectedTrack), std::nullopt);

    // Another song with equal tracks stored apart, in the other order.
    std::swap(song.tracks[0], song.tracks[1]);
    // After the swap the note at 3840 is in track 0 and the one at 0 in track 1, so the answers
    // for the two indices trade places. The index and range are set again after the song, as in
    // the table test.
    setSong(s, song);
    vm.setCurrentTrackIndex(1);
    vm.setLoopStartTick(1920);
    vm.setLoopEndTick(3841);
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeSelectedTrack), noneOfTrack);
    vm.setCurrentTrackIndex(0);
    EXPECT_EQ(s.mixdownUnavailableReason(K::rangeSelectedTrack), std::nullopt);
}

// Goes through the full list of kinds, so a kind whose raw value cannot be read back fails here.
// An unknown text gives no kind instead of a default one.
TEST_F(AppStateCommandsTest, MixdownKindsRoundTripTheirRawValues)
{
    for (MixdownKind kind : allMixdownKinds())
        EXPECT_EQ(mixdownKindFromRawValue(rawValue(kind)), kind);
    EXPECT_EQ(mixdownKindFromRawValue(QStringLiteral("everything")), std::nullopt);
}

TEST_F(AppStateCommandsTest, CommandWaitsForTheEditorToRegister)
{
    AppState &s = ready();
    // With no editor window open, the command has to ask for one, and the count below checks that
    // it does so once.
    s.editorWindowIsOpen = [] { return false; };
    int opened = 0;
    int beeps = 0;
    s.openEditorWindow = [&] { ++opened; };
    s.editorDidNotAppear = [&] { ++beeps; };
    QStringList log;

    s.setShowHome(true);
    s.performEditorCommand(true, [](const EditorCommands &c) { c.save(); });
    EXPECT_FALSE(s.showHome());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(log.isEmpty()) << "the first look waits a turn";
    // Ten looks without a registered editor neither run the command nor give it up.
    for (int i = 0; i < 10; ++i)
        drain(1);
    EXPECT_TRUE(log.isEmpty());
    const QUuid editor = QUuid::createUuid();
    // The three bundles carry one token, the editor's identity. The command waiting in the queue
    // finds them on its next look and runs once.
    s.registerEditorBundles(commands(editor, &log), HomeActions{editor}, MixdownActions{editor});
    drain();
    EXPECT_EQ(log, QStringList{"save"});
    EXPECT_EQ(beeps, 0);
}

TEST_F(AppStateCommandsTest, CommandIsDroppedAfterTheLastLook)
{
    AppState &s = ready();
    int beeps = 0;
    int looks = 0;
    s.editorDidNotAppear = [&] { ++beeps; };
    bool ran = false;
    s.performEditorCommand(true, [&](const EditorCommands &) { ran = true; });
    // No editor ever registers. Each look queues the next one, so the loop ends only because the
    // command stops looking. Every entry holds its delay first: 0 for the deferred start, then the
    // fixed wait.
    while (!queue.isEmpty()) {
        EXPECT_EQ(queue.first().first, looks == 0 ? 0 : AppState::kBundleWaitMilliseconds);
        drain(1);
        ++looks;
    }
    // The beep comes once, after the last look, and not once per look.
    EXPECT_EQ(looks, 1 + AppState::kBundleWaitAttempts) << "a deferred start, then 40 waits";
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(s.showHome()) << "home closes even when the command is dropped";
}

// Models a new editor that registers before the old one leaves. The bundles then carry the token
// of b, so unregistering a must change nothing; only b's own leaving clears all three.
TEST_F(AppStateCommandsTest, LastRegistrationWinsAndLeavingClearsOnlyOwnBundles)
{
    AppState &s = ready();
    QStringList first;
    QStringList second;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    s.registerEditorBundles(commands(a, &first), HomeActions{a}, MixdownActions{a});
    s.registerEditorBundles(commands(b, &second), HomeActions{b}, MixdownActions{b});
    // There is no drain before the check: with a bundle present the call is made directly.
    s.whenEditorCommandsReady([](const EditorCommands &c) { c.save(); });
    EXPECT_EQ(second, QStringList{"save"}) << "a registered bundle runs before returning";
    s.unregisterEditorBundles(a);
    EXPECT_TRUE(s.editorCommands);
    s.unregisterEditorBundles(b);
    EXPECT_FALSE(s.editorCommands);
    EXPECT_FALSE(s.homeActions);
    EXPECT_FALSE(s.mixdownActions);
}

TEST_F(AppStateCommandsTest, MixdownIsRefusedWhileHomeIsShown)
{
    AppState &s = makeState();
    QList<MixdownKind> runs;
    MixdownActions actions;
    actions.run = [&](MixdownKind k) { runs.append(k); };
    // Set directly instead of through registration, as only run matters here.
    s.mixdownActions = actions;
    s.runMixdown(MixdownKind::allTracks);
    // Draining shows that the refused request was dropped and not just put off. Otherwise
    // allTracks would turn up in the list checked at the end.
    drain();
    EXPECT_TRUE(runs.isEmpty());
    s.setShowHome(false);
    s.runMixdown(MixdownKind::selectedTrack);
    EXPECT_TRUE(runs.isEmpty()) << "deferred by one turn";
    drain();
    EXPECT_EQ(runs, QList<MixdownKind>{MixdownKind::selectedTrack});
}

// --- MIDI input --------------------------------------------------------------------

TEST_F(AppStateCommandsTest, StepInputInsertsOnTheGridAndAdvancesByOneStep)
{
    // Two settings work apart here. The quarter grid of 480 ticks puts the playhead's 500 at 480
    // and then moves it one step to 960; the default length, a sixteenth, gives the note its 120
    // ticks. Advancing by the note's length would end at 600.
    AppState &s = makeState();
    PianoRollViewModel &vm = s.pianoRollVM();
    input->setMode(MIDIInputManager::Mode::stepInput);
    vm.setQuantizeValue(QuantizeValue::Quarter);
    vm.setDefaultNoteLength(QuantizeValue::Sixteenth);
    vm.setPlayheadTick(500);
    input->onNoteOn(64, 90);
    ASSERT_EQ(vm.document().tracks[0].notes.size(), 1);
    const NoteEvent n = vm.document().tracks[0].notes[0];
    EXPECT_EQ(n.tick, 480);
    EXPECT_EQ(n.duration, 120);
    EXPECT_EQ(n.pitch, 64);
    EXPECT_EQ(n.velocity, 90);
    EXPECT_EQ(vm.playheadTick(), 960);
    // Step input also sounds the key, with one short preview.
    ASSERT_EQ(midi->previews.size(), 1);
    EXPECT_EQ(midi->previews[0].seconds, 0.35);
}

// A note runs from the playhead at key down to the playhead at key up, but is never shorter than
// ppq/16, which is 480/16 = 30. A press of 5 ticks is raised to that, and so is a release at 400
// after a press at 1000, as happens when the playhead jumps back.
TEST_F(AppStateCommandsTest, RealtimeRecordingTable)
{
    const struct {
        const char *name;
        int64_t down, up;
        int64_t tick, duration;
    } cases[] = {
        {"short press gives ppq/16", 1000, 1005, 1000, 30},
        {"released before the start", 1000, 400, 1000, 30},
        {"ordinary", 960, 1440, 960, 480},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = makeState();
        PianoRollViewModel &vm = s.pianoRollVM();
        input->setMode(MIDIInputManager::Mode::realtimeRecord);
        // Recording takes notes only during playback, so this comes before the key press.
        midi->setPlaying(true);
        vm.setPlayheadTick(c.down);
        input->onNoteOn(60, 20);
        vm.setPlayheadTick(c.up);
        input->onNoteOff(60);
        ASSERT_EQ(vm.document().tracks[0].notes.size(), 1);
        const NoteEvent n = vm.document().tracks[0].notes[0];
        EXPECT_EQ(n.tick, c.tick);
        EXPECT_EQ(n.duration, c.duration);
        // The key was pressed at 20, yet the recorded note has 100, unlike step input, which keeps
        // the played velocity.
        EXPECT_EQ(n.velocity, 100);
        // The release must take the key out of the open starts, or it would stay there as still
        // held.
        EXPECT_TRUE(s.realtimeRecordStarts().isEmpty());
        state.reset();
    }
}

TEST_F(AppStateCommandsTest, RecordingNeedsPlaybackAndKeepsTheLastPressOfAKey)
{
    AppState &s = makeState();
    PianoRollViewModel &vm = s.pianoRollVM();
    input->setMode(MIDIInputManager::Mode::realtimeRecord);
    input->onNoteOn(60, 100);
    input->onNoteOff(60);
    EXPECT_TRUE(vm.document().tracks[0].notes.isEmpty()) << "stopped playback only sounds";
    EXPECT_EQ(midi->previews.size(), 1);

    // The second press comes without a release and replaces the start at 100. The one release then
    // closes a single note that begins at 200.
    midi->setPlaying(true);
    vm.setPlayheadTick(100);
    input->onNoteOn(60, 100);
    vm.setPlayheadTick(200);
    input->onNoteOn(60, 100);
    vm.setPlayheadTick(700);
    input->onNoteOff(60);
    ASSERT_EQ(vm.document().tracks[0].notes.size(), 1);
    EXPECT_EQ(vm.document().tracks[0].notes[0].tick, 200);
}

TEST_F(AppStateCommandsTest, CountInUsesTheTempoAtThePlayheadAndCanBeStopped)
{
    AppState &s = makeState();
    PianoRollViewModel &vm = s.pianoRollVM();
    MusicDocument song = vm.document();
    // The first tempo event lies at 960, after the playhead, to test the case where no event is in
    // force yet.
    song.tempoMap = {TempoEvent{960, 90.0}, TempoEvent{1920, 150.0}};
    song.timeSignatures = {TimeSignatureEvent{0, 3, 4}, TimeSignatureEvent{1920, 5, 4}};
    vm.setDocument(song);
    EXPECT_FALSE(s.beginRealtimeRecording()) << "only in the recording mode";

    input->setMode(MIDIInputManager::Mode::realtimeRecord);
    ASSERT_TRUE(s.beginRealtimeRecording());
    EXPECT_EQ(metronome->bpm, 90.0) << "before the first event: the first event's tempo";
    EXPECT_EQ(metronome->beats, 3) << "the first signature's numerator";
    EXPECT_TRUE(metronome->isEnabled());
    // The count-in is finished by hand after the stop, as a late callback would do. It must not
    // start playback.
    s.stopPreviewAndRecording();
    metronome->finishCountIn();
    EXPECT_TRUE(midi->plays.isEmpty()) << "a stopped count-in starts nothing";

    // Tick 2000 lies past the event at 1920, so the count-in takes the second tempo, 150.
    vm.setPlayheadTick(2000);
    ASSERT_TRUE(s.beginRealtimeRecording());
    EXPECT_EQ(metronome->bpm, 150.0);
    // The playhead moves during the count-in. Playback must start at 2400, not at the 2000 where
    // the count-in began.
    vm.setPlayheadTick(2400);
    metronome->finishCountIn();
    ASSERT_EQ(midi->plays.size(), 1);
    EXPECT_EQ(midi->plays[0].startTick, 2400) << "from the playhead when the count-in ends";
    EXPECT_TRUE(midi->plays[0].openEnded);
    EXPECT_FALSE(s.beginRealtimeRecording()) << "not while playing";
}

} // namespace
} // namespace orvel
