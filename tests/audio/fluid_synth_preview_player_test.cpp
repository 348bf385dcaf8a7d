/*
 * Plays small songs and single notes through the preview player into a recording synth on an
 * offline engine, then reads back which calls arrived and when. Rendering moves the audio clock,
 * displayTick lets the player take note of it (playhead, metronome beats, end of playback), and
 * processEvents runs the queued restart of a loop. Tests of playback's end therefore go in that
 * order: render, displayTick, processEvents. With the usual 480 ticks per quarter note at 120 bpm,
 * 960 ticks last one second, which is how ticks and rendered seconds are matched throughout.
 */
#include "audio/fluid_synth_preview_player.h"

#include "audio/audio_test_support.h"
#include "audio/fluid_synth_metronome.h"
#include "audio/preview_source.h"
#include "base/checked_arithmetic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

namespace orvel {
namespace {

using testing::RecordingMIDISynth;
using Kind = RecordingMIDISynth::Kind;

// One chunk of 64 frames at 48000 Hz, about 1.33 ms. Calls reach the synth at chunk starts, so
// this is how late one may be.
constexpr double kChunk = 64.0 / 48000.0;

// The values are stored unchecked, so that tests can hand the player pitches and velocities
// outside 0 to 127.
NoteEvent previewNote(int64_t tick, int64_t duration, int64_t pitch = 60, int64_t velocity = 100)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.velocity = velocity;
    return n;
}

// The notes go to the first track of a default document, which therefore has to have one.
MusicDocument previewSong(QList<NoteEvent> notes, QList<TempoEvent> tempi = {{0, 120.0}},
                       int64_t ppq = 480)
{
    MusicDocument song;
    song.ppq = ppq;
    song.tempoMap = std::move(tempi);
    song.tracks[0].notes = NoteList(notes);
    return song;
}

class PreviewPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { makePlayer(); }

    // Called again, it replaces the player with a fresh one that is not set up. `synth` does not
    // follow until the new player asks for its synth, so it must not be used in between.
    void makePlayer()
    {
        FluidSynthPreviewPlayer::Options options;
        options.engine = engine;
        options.makeSynth = [this](int channels, double rate) {
            auto made = std::make_unique<RecordingMIDISynth>(channels);
            made->sampleRate = rate;
            synth = made.get();
            return made;
        };
        player = std::make_unique<FluidSynthPreviewPlayer>(std::move(options));
    }

    void render(double seconds) { testing::renderSeconds(*engine, seconds); }

    // Note calls since playback last started, in seconds after its start.
    std::vector<RecordingMIDISynth::Call> playedNotes() const
    {
        // The record may hold notes of earlier playbacks, and its times run on across them. Calls
        // before this start are skipped, with 1e-9 s allowed for rounding, and the rest are
        // shifted so that the start is 0.
        const double start = player->source()->startedAt();
        std::vector<RecordingMIDISynth::Call> out;
        // Taken by value, so shifting the time leaves the synth's own record as it was.
        for (RecordingMIDISynth::Call call : synth->notes()) {
            if (call.seconds + 1e-9 < start)
                continue;
            call.seconds -= start;
            out.push_back(call);
        }
        return out;
    }

    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine();
    RecordingMIDISynth *synth = nullptr;
    std::unique_ptr<FluidSynthPreviewPlayer> player;
};

TEST_F(PreviewPlayerTest, SchedulingTable)
{
    // One expected call: its time after the start, note-on or note-off, channel and key. The
    // velocity is compared for note-ons only.
    struct Expect {
        double seconds;
        bool on;
        int channel;
        int key;
        int velocity = 0;
    };
    struct Case {
        const char *name;
        MusicDocument song;
        int64_t fromTick;
        double seconds;
        std::vector<Expect> expected;
        // Set where the note-offs of many tracks fall between the note-ons and would break the
        // comparison by position.
        bool noteOnsOnly = false;
    };

    MusicDocument seventy;
    seventy.tracks.clear();
    // Each track starts 48 ticks, or 0.05 s, after the one before. The last starts at 69 * 0.05 =
    // 3.45 s, inside the 3.5 s rendered.
    for (int i = 0; i < 70; ++i) {
        MusicTrack track;
        track.notes.append(previewNote(i * 48, 24, 40 + i % 40));
        seventy.tracks.append(track);
    }
    std::vector<Expect> seventyOns;
    // Tracks 0 to 62 have a slot each; tracks 63 to 69 all go to slot 63.
    for (int i = 0; i < 70; ++i)
        seventyOns.push_back({i * 0.05, true, std::min(i, 63), 40 + i % 40, 100});

    // In the first case, tick 960 comes at 1.0 s, then 60 bpm makes 480 ticks last 1 s, so the
    // note-off falls at 1.0 + 0.92 = 1.92 s. In the third, 100 bpm gives 0.6 s per quarter note,
    // hence 0.552 and 0.6 s. In the simultaneous case, 500 ticks last 0.52083 s, and 92 % of that
    // is 0.4791667 s, exactly where tick 460 starts the next note.
    const Case cases[] = {
        {"tempo events out of order",
         previewSong({previewNote(960, 480, 60), previewNote(1440, 480, 62)}, {{960, 60.0}, {0, 120.0}}), 0, 3.0,
         {{1.0, true, 0, 60, 100}, {1.92, false, 0, 60}, {2.0, true, 0, 62, 100}, {2.92, false, 0, 62}}},
        {"ppq 0 counts 480 ticks per quarter note", previewSong({previewNote(480, 480)}, {{0, 120.0}}, 0), 0, 1.0,
         {{0.5, true, 0, 60, 100}, {0.96, false, 0, 60}}},
        {"a first tempo at tick 480 times the notes before it",
         previewSong({previewNote(0, 480, 60), previewNote(480, 480, 62)}, {{480, 100.0}}), 0, 1.0,
         {{0.0, true, 0, 60, 100}, {0.552, false, 0, 60}, {0.6, true, 0, 62, 100}}},
        {"a note-off at 92 %, never sooner than 0.05 s",
         previewSong({previewNote(0, 480, 60), previewNote(960, 0, 62)}), 0, 1.2,
         {{0.0, true, 0, 60, 100}, {0.46, false, 0, 60}, {1.0, true, 0, 62, 100}, {1.05, false, 0, 62}}},
        {"simultaneous: the note-on first; velocities and pitches held",
         previewSong({previewNote(0, 500, 60, 0), previewNote(460, 480, 130, 300)}), 0, 0.6,
         {{0.0, true, 0, 60, 1}, {0.4791667, true, 0, 127, 127}, {0.4791667, false, 0, 60}}},
        {"a negative start plays from 0", previewSong({previewNote(0, 480)}), -100, 0.1,
         {{0.0, true, 0, 60, 100}}},
        {"70 tracks: the 64th and later share slot 63", seventy, 0, 3.5, seventyOns, true},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments after the start tick are the loop's start, the loop's end and whether to
        // run on until stopped.
        player->play(c.song, c.fromTick, std::nullopt, std::nullopt, false);
        render(c.seconds);
        std::vector<RecordingMIDISynth::Call> played = playedNotes();
        if (c.noteOnsOnly)
            std::erase_if(played, [](const auto &call) { return call.kind != Kind::noteOn; });
        // The render may reach calls beyond the listed ones, so more is allowed; fewer would make
        // the loop below index past the end.
        ASSERT_GE(played.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const Expect &e = c.expected[i];
            const RecordingMIDISynth::Call &got = played[i];
            EXPECT_EQ(got.kind == Kind::noteOn, e.on) << "event " << i;
            EXPECT_EQ(got.channel, e.channel) << "event " << i;
            EXPECT_EQ(got.key, e.key) << "event " << i;
            if (e.on)
                EXPECT_EQ(got.velocity, e.velocity) << "event " << i;
            // Sent at the first chunk that starts at or after its time.
            EXPECT_GE(got.seconds, e.seconds - 1e-6) << "event " << i;
            EXPECT_LE(got.seconds, e.seconds + kChunk + 1e-6) << "event " << i;
        }
        // One player and one synth serve all the cases, so playback is stopped and the record
        // emptied before the next.
        player->stop();
        synth->calls.clear();
    }
}

// The song handed ahead is built off the window's thread; the play key then
// only cuts that score at its start, and a loop's passes reuse it.
TEST_F(PreviewPlayerTest, PlayCutsTheScoreBuiltAhead)
{
    const MusicDocument song = previewSong({previewNote(0, 480, 60), previewNote(960, 480, 64)});
    player->prepare(song);
    QElapsedTimer clock;
    clock.start();
    // Events are processed during the wait, so that work posted to this thread can run. The limit
    // of 30 s turns a build that never finishes into a failure below instead of a hang.
    while (player->scores().isPreparing() && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const std::shared_ptr<const PlaybackScore> ahead = player->scores().latest();
    ASSERT_TRUE(ahead);
    ASSERT_TRUE(ahead->isOf(song));

    // The loop covers ticks 960 to 1920, one second. Note 60 at tick 0 lies before the start and
    // must not sound.
    player->play(song, 960, 960, 1920, false);
    // Comparing pointers shows that it is the same score object, not an equal one built anew.
    EXPECT_EQ(player->scores().latest(), ahead) << "nothing was built at the play key";
    render(0.1);
    ASSERT_FALSE(synth->notes().empty());
    EXPECT_EQ(synth->notes().front().key, 64) << "played from its start";
    // With the 0.1 s before, this makes 1.05 s, just past the loop's end.
    render(0.95);
    player->displayTick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(player->isPlaying()) << "the loop's next pass";
    EXPECT_EQ(player->scores().latest(), ahead);
}

TEST_F(PreviewPlayerTest, LoopWrapsAtItsEnd)
{
    const MusicDocument song = previewSong({previewNote(0, 480, 60), previewNote(960, 480, 64)});
    int willPlay = 0;
    player->onWillPlay = [&] { ++willPlay; };
    // The loop of 1920 ticks lasts 2 s.
    player->play(song, 0, 0, 1920, false);
    EXPECT_EQ(willPlay, 1);
    render(1.0);
    player->displayTick();
    EXPECT_NEAR(static_cast<double>(player->playheadTick()), 960.0, 2.0);
    // Now 2.01 s in, past the end. displayTick only stops playback; the next pass starts from the
    // event loop, which is why isPlaying is false in between.
    render(1.01);
    player->displayTick();
    EXPECT_FALSE(player->isPlaying()) << "the wrap passes through idle";
    QCoreApplication::processEvents();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->playheadTick(), 0) << "back at the loop start";
    EXPECT_EQ(willPlay, 2) << "each pass is a new start";
    // Emptied so that the first note found below belongs to the second pass.
    synth->calls.clear();
    render(0.1);
    ASSERT_FALSE(synth->notes().empty());
    EXPECT_EQ(synth->notes().front().key, 60) << "the first note sounds again";
}

TEST_F(PreviewPlayerTest, LoopFaultsEndInsteadOfRestartingForEver)
{
    const MusicDocument song = previewSong({previewNote(0, 480)});
    // A loop whose start is not below its end is no loop.
    player->play(song, 0, 1920, 960, false);
    // 30720 ticks are 16 bars of 4 * 480 ticks, the end used here when there is no loop.
    EXPECT_EQ(player->endTick(), 30720);
    EXPECT_FALSE(player->loopStartTick());
    // 1.1 s is tick 1056, past the rejected loop's end at 960, so playback that still heeded it
    // would have stopped.
    render(1.1);
    player->displayTick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(player->playheadTick(), 960);

    player->play(song, 0, 0, 0, false);
    EXPECT_EQ(player->endTick(), 30720) << "end 0 included";

    // A loop end without a start still ends playback there.
    player->play(song, 0, std::nullopt, 960, false);
    // Tick 960 falls at 1.0 s. The first check comes at 0.99 s, just before it, and the second at
    // 1.01 s.
    render(0.99);
    player->displayTick();
    EXPECT_TRUE(player->isPlaying());
    render(0.02);
    player->displayTick();
    // A wrongly queued restart would run here and make the next check fail.
    QCoreApplication::processEvents();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_GE(player->playheadTick(), 960) << "the playhead stays where it stopped";
}

TEST_F(PreviewPlayerTest, EndsAfterTheSongOrRunsUntilStopped)
{
    const MusicDocument song = previewSong({previewNote(0, 480)});
    player->play(song, 0, std::nullopt, std::nullopt, true);
    // With the last argument true there is no end tick to reach, so the song's single note does
    // not bound playback.
    EXPECT_EQ(player->endTick(), kInt64Max);
    render(2.0);
    player->displayTick();
    EXPECT_TRUE(player->isPlaying());

    // From tick 30000 to the end at 30720 there are 720 ticks, or 0.75 s; 0.8 s goes past it.
    player->play(song, 30000, std::nullopt, std::nullopt, false);
    EXPECT_EQ(player->endTick(), 30720);
    render(0.8);
    player->displayTick();
    EXPECT_FALSE(player->isPlaying()) << "16 bars, then it stops by itself";
}

TEST_F(PreviewPlayerTest, PreviewNotesEndByTheOutputsClock)
{
    // The first note is held to key 0 and velocity 1, the second to key 127. The second is
    // shorter, so its note-off comes first although it started last.
    player->previewNote(-5, 0, 0.35);
    player->previewNote(200, 80, 0.15);
    ASSERT_TRUE(player->isSetup());
    render(0.5);
    const std::vector<RecordingMIDISynth::Call> notes = synth->notes();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].channel, PreviewSource::kSingleNoteChannel);
    EXPECT_EQ(notes[0].key, 0);
    EXPECT_EQ(notes[0].velocity, 1);
    EXPECT_EQ(notes[1].key, 127);
    EXPECT_EQ(notes[2].kind, Kind::noteOff);
    EXPECT_EQ(notes[2].key, 127);
    // Both the note-on and the note-off wait for a chunk start, so the length heard may differ
    // from the one asked for by up to one chunk.
    EXPECT_NEAR(notes[2].seconds - notes[1].seconds, 0.15, kChunk);
    EXPECT_EQ(notes[3].key, 0);
    EXPECT_NEAR(notes[3].seconds - notes[0].seconds, 0.35, kChunk);
}

TEST_F(PreviewPlayerTest, StopSilencesEverythingEvenWhenIdle)
{
    player->previewNote(60, 80, 10.0);
    render(0.01);
    player->stop();
    render(0.01);
    // A single preview note does not count as playing, so stop has to silence the synth even when
    // there is no playback to end.
    EXPECT_FALSE(player->isPlaying());
    ASSERT_FALSE(synth->calls.empty());
    EXPECT_EQ(synth->calls.back().kind, Kind::allNotesOff);
    // Long enough to pass the moment when the note's own note-off was due. The one note call left
    // is its note-on.
    render(10.0);
    EXPECT_EQ(synth->notes().size(), 1u) << "the cut preview's own note-off is dropped";
}

TEST_F(PreviewPlayerTest, InstrumentIsStoredAndLoadedOnlyWhenItChanges)
{
    QTemporaryDir dir;
    auto defaults = std::make_shared<QSettings>(dir.filePath(QStringLiteral("d.ini")),
                                                QSettings::IniFormat);
    defaults->setValue(QLatin1String(MIDIPreviewPlayer::kInstrumentKey), QStringLiteral("organ"));
    player->restoreInstrument(defaults);
    EXPECT_EQ(player->instrument(), PreviewInstrument::organ);

    defaults->setValue(QLatin1String(MIDIPreviewPlayer::kInstrumentKey), QStringLiteral("harp"));
    // A fresh player, so that the piano found below cannot be a choice left over from the first
    // one.
    makePlayer();
    player->restoreInstrument(defaults);
    EXPECT_EQ(player->instrument(), PreviewInstrument::piano) << "an unknown value gives the piano";

    // Chosen before set-up: stored, loaded at set-up.
    player->setInstrument(PreviewInstrument::flute);
    EXPECT_EQ(defaults->value(QLatin1String(MIDIPreviewPlayer::kInstrumentKey)).toString(),
              QStringLiteral("flute"));
    player->previewNote(60, 80, 0.1);
    ASSERT_NE(synth, nullptr);
    render(0.2);
    int flutes = 0;
    // Each match adds 1. Programs count from 0, so 73 is General MIDI's flute, number 74 in its
    // own list.
    for (const auto &call : synth->calls)
        flutes += call.kind == Kind::selectProgram && call.program == 73 && call.bank == 0;
    EXPECT_EQ(flutes, PreviewSource::kChannels) << "every channel, melodic bank 0";

    // The same choice again: stored again, nothing reloaded.
    defaults->remove(QLatin1String(MIDIPreviewPlayer::kInstrumentKey));
    // The stored value was removed just above, so finding it again at the end proves that the
    // repeated choice wrote it.
    int changes = 0;
    QObject::connect(player.get(), &MIDIPreviewPlayer::propertyChanged,
                     [&](MIDIPreviewPlayer::Property) { ++changes; });
    synth->calls.clear();
    player->setInstrument(PreviewInstrument::flute);
    // Calls reach the synth at a render, so the record has to be checked after one for its
    // emptiness to mean anything.
    render(0.01);
    EXPECT_TRUE(synth->calls.empty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(defaults->value(QLatin1String(MIDIPreviewPlayer::kInstrumentKey)).toString(),
              QStringLiteral("flute"));

    player->setInstrument(PreviewInstrument::synth);
    render(0.01);
    EXPECT_EQ(changes, 1);
    ASSERT_FALSE(synth->calls.empty());
    // Sounding notes are cut before the programs change; a note would otherwise be left ringing
    // across the switch.
    EXPECT_EQ(synth->calls.front().kind, Kind::allNotesOff);
    EXPECT_EQ(synth->calls.back().program, 81);

    // The player holds the settings: it goes before their folder does, or
    // the settings' last write would make the folder again.
    player.reset();
}

TEST_F(PreviewPlayerTest, TrackSamplersGrowAndNeverShrink)
{
    player->ensureTrackSamplers(5);
    EXPECT_EQ(player->trackSamplerCount(), 0) << "nothing before set-up";
    // A preview note sets the player up, and from here on requests take effect: 0 is raised to 1,
    // 100 is cut to 64, and 3 leaves the 64 as they are.
    player->previewNote(60, 80, 0.1);
    player->ensureTrackSamplers(0);
    EXPECT_EQ(player->trackSamplerCount(), 1);
    player->ensureTrackSamplers(100);
    EXPECT_EQ(player->trackSamplerCount(), 64);
    player->ensureTrackSamplers(3);
    EXPECT_EQ(player->trackSamplerCount(), 64);
}

// The volume is held within 0 to 1.5 and the pan within -1 to 1. Pan is a balance: in the middle
// both sides have the full gain, and moving to one side lowers the other. A track sounds if it is
// not muted and either it is soloed or no unmuted track is.
TEST_F(PreviewPlayerTest, TrackGainRule)
{
    struct Case {
        const char *name;
        std::vector<std::tuple<bool, bool, double, double>> tracks; // mute, solo, volume, pan
        std::vector<std::pair<float, float>> gains;                 // left, right per slot
    };
    const Case cases[] = {
        {"volume 2.0 plays as 1.5", {{false, false, 2.0, 0.0}}, {{1.5f, 1.5f}}},
        {"volume 0.5", {{false, false, 0.5, 0.0}}, {{0.5f, 0.5f}}},
        {"volume -1 is silent", {{false, false, -1.0, 0.0}}, {{0.0f, 0.0f}}},
        {"pan 3 plays as 1: only the right", {{false, false, 1.0, 3.0}}, {{0.0f, 1.0f}}},
        {"pan -2 plays as -1", {{false, false, 1.0, -2.0}}, {{1.0f, 0.0f}}},
        {"the second soloed: only it sounds",
         {{false, false, 1.0, 0.0}, {false, true, 1.0, 0.0}, {false, false, 1.0, 0.0}},
         {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}}},
        {"a muted solo counts as no solo",
         {{false, false, 1.0, 0.0}, {true, true, 1.0, 0.0}, {false, false, 1.0, 0.0}},
         {{1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}}},
        {"two soloed both sound",
         {{false, true, 1.0, 0.0}, {false, true, 1.0, 0.0}, {false, false, 1.0, 0.0}},
         {{1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MusicDocument song;
        // A default document already has a track, which would take slot 0 and shift the expected
        // slots.
        song.tracks.clear();
        for (const auto &[muted, solo, volume, pan] : c.tracks) {
            MusicTrack track;
            track.isMuted = muted;
            track.isSolo = solo;
            track.volume = volume;
            track.pan = pan;
            song.tracks.append(track);
        }
        // Nothing is rendered here: the gains have to be in place as soon as play returns, before
        // the first frame.
        player->play(song, 0, std::nullopt, std::nullopt, false);
        for (size_t slot = 0; slot < c.gains.size(); ++slot) {
            EXPECT_FLOAT_EQ(player->source()->groupGain(static_cast<int>(slot), 0), c.gains[slot].first)
                << "slot " << slot;
            EXPECT_FLOAT_EQ(player->source()->groupGain(static_cast<int>(slot), 1), c.gains[slot].second)
                << "slot " << slot;
        }
    }
}

TEST_F(PreviewPlayerTest, ARemovedTrackFallsSilentAndLeavesTheNextLoopPass)
{
    MusicDocument song = previewSong({previewNote(0, 240, 60)});
    MusicTrack second;
    second.notes.append(previewNote(0, 240, 72));
    song.tracks.append(second);
    // The loop lasts one second, with a note of each track at its start.
    player->play(song, 0, 0, 960, false);
    EXPECT_EQ(player->source()->groupGain(1, 0), 1.0f);

    MusicDocument edited = song;
    edited.tracks.removeAt(1);
    edited.tracks[0].volume = 0.5;
    // Playback goes on during this call. The mix acts on the running pass, while the removal of
    // the track also has to reach the copy from which the next pass is played.
    player->applyMix(edited);
    EXPECT_EQ(player->source()->groupGain(1, 0), 0.0f) << "silenced at once";
    EXPECT_EQ(player->source()->groupGain(1, 1), 0.0f);
    EXPECT_EQ(player->source()->groupGain(0, 0), 0.5f);
    ASSERT_TRUE(player->loopDocument());
    ASSERT_EQ(player->loopDocument()->tracks.size(), 1);
    EXPECT_EQ(player->loopDocument()->tracks[0].volume, 0.5) << "the mix is carried into the copy";
    EXPECT_EQ(player->loopDocument()->tracks[0].notes.size(), 1) << "with the notes it started with";

    // Just past the loop's end at 1.0 s; the next two calls end this pass and start the second.
    render(1.01);
    player->displayTick();
    QCoreApplication::processEvents();
    ASSERT_TRUE(player->isPlaying());
    // Key 72 sounded in the first pass, so the record is emptied before the second is heard.
    synth->calls.clear();
    render(0.3);
    for (const auto &call : synth->notes())
        EXPECT_NE(call.key, 72) << "the removed track is absent from the next pass";
    EXPECT_EQ(player->slotForTrack().size(), 1);
}

TEST_F(PreviewPlayerTest, MeteringFollowsTheSwitch)
{
    QList<MIDIPreviewPlayer::Property> changes;
    QObject::connect(player.get(), &MIDIPreviewPlayer::propertyChanged,
                     [&](MIDIPreviewPlayer::Property p) { changes.append(p); });
    player->setMeteringEnabled(true);
    // Setting the same state again must not notify, so one change is counted for two calls.
    player->setMeteringEnabled(true);
    EXPECT_EQ(changes.count(MIDIPreviewPlayer::Property::meteringEnabled), 1);
    player->previewNote(60, 80, 0.1);
    EXPECT_TRUE(player->source()->meter().isEnabled()) << "switched on before set-up, on after it";
    player->setMeteringEnabled(false);
    EXPECT_FALSE(player->source()->meter().isEnabled());
    // Switching off also clears the peaks, so a display does not stay at its last level.
    EXPECT_EQ(player->meterPeak(), (MIDIPreviewPlayer::Peaks{0.0f, 0.0f}));
}

TEST_F(PreviewPlayerTest, PlaybackClicksTheMetronomeFromItsStartBeat)
{
    RecordingMIDISynth *clickSynth = nullptr;
    FluidSynthMetronome::Options options;
    // Both share one engine, so a single render moves the song and the clicks together.
    options.engine = engine;
    options.makeSynth = [&](int channels, double) {
        auto made = std::make_unique<RecordingMIDISynth>(channels);
        clickSynth = made.get();
        return made;
    };
    FluidSynthMetronome metronome(std::move(options));
    metronome.setEnabled(true);
    player->metronome = &metronome;

    // An empty song still plays on for its 16 bars. Tick 720 lies in beat 1, so the last beat is
    // set to 0 and the first displayTick clicks beat 1.
    player->play(previewSong({}), 720, std::nullopt, std::nullopt, false);
    EXPECT_EQ(metronome.lastEmittedBeat(), 0);
    player->displayTick();
    render(0.01);
    ASSERT_NE(clickSynth, nullptr);
    ASSERT_EQ(clickSynth->notes().size(), 1u);
    EXPECT_EQ(clickSynth->notes()[0].key, FluidSynthMetronome::kBeatKey) << "beat 1, plain";
    EXPECT_EQ(clickSynth->notes()[0].channel, 9);
    EXPECT_EQ(clickSynth->notes()[0].velocity, 88);
    // 0.21 s after the start the playhead is near tick 720 + 202 = 922, still in beat 1.
    render(0.2);
    player->displayTick();
    render(0.01);
    EXPECT_EQ(clickSynth->notes().size(), 2u) << "nothing new before tick 960: the note-off only";
    // 0.32 s after the start the playhead is near tick 1027, past 960, so beat 2 is due.
    render(0.1);
    player->displayTick();
    render(0.01);
    ASSERT_EQ(clickSynth->notes().size(), 3u);
    EXPECT_EQ(clickSynth->notes()[2].key, FluidSynthMetronome::kBeatKey) << "beat 2 at tick 960";
    // The metronome is a local and goes before the fixture's player, which must not keep a pointer
    // to it.
    player->metronome = nullptr;
}

TEST(PreviewPlayerSynthTest, IsMadeOffTheWindowsThreadOnceASongRestsAndAgainAtANewRate)
{
    struct Case {
        double deviceRate;
        size_t made;
        bool usedOneMadeOnAWorker;
    };
    // At 48000 Hz the synth made ahead is the one used. At 44100 Hz it does not fit the output,
    // and a second is made on this thread when the note needs it.
    for (const Case c : {Case{48000.0, 1, true}, Case{44100.0, 2, false}}) {
        SCOPED_TRACE(c.deviceRate);
        auto engine = testing::makeEngineOfDeviceAtRate(c.deviceRate);
        struct Made {
            std::thread::id thread;
            double rate;
            MIDISynth *synth;
        };
        // Guards `made`, which is written on whichever thread makes a synth. Both are declared
        // before the player and so outlive its use of them.
        std::mutex guard;
        std::vector<Made> made;
        FluidSynthPreviewPlayer::Options options;
        options.engine = engine;
        options.makeSynth = [&](int channels, double rate) -> std::unique_ptr<MIDISynth> {
            auto synth = std::make_unique<testing::RecordingMIDISynth>(channels);
            const std::lock_guard<std::mutex> lock(guard);
            made.push_back({std::this_thread::get_id(), rate, synth.get()});
            return synth;
        };
        FluidSynthPreviewPlayer player(std::move(options));

        // This call starts the making of a synth on a worker; the note right after it has to take
        // that synth rather than make its own, if the rate allows.
        player.prepare(previewSong({previewNote(0, 480)}));
        player.previewNote(60, 100, 0.1);

        ASSERT_TRUE(player.isSetup());
        const std::lock_guard<std::mutex> lock(guard);
        ASSERT_EQ(made.size(), c.made);
        EXPECT_NE(made.front().thread, std::this_thread::get_id()) << "made ahead on a worker";
        EXPECT_EQ(made.back().rate, c.deviceRate) << "the synth in use runs at the output's rate";
        EXPECT_EQ(made.back().thread != std::this_thread::get_id(), c.usedOneMadeOnAWorker);
    }
}

} // namespace
} // namespace orvel
