// The application state with its real players, metronome and MIDI input on
// the output's silent fallback: what a machine without a sound card runs.
#include "app/app_state_fixture.h"

#include "audio/audio_test_support.h"
#include "audio/fluid_midi_synth.h"
#include "audio/fluid_synth_metronome.h"
#include "audio/fluid_synth_preview_player.h"
#include "audio/preview_source.h"
#include "audio/rt_midi_input_manager.h"
#include "audio/sndfile_wav_player.h"

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace orvel {
namespace {

// Builds an application state whose preview player, metronome and take player share one offline
// engine. The factories keep plain pointers to what they made, so tests can reach the concrete
// types; the state owns those objects, and the pointers mean something only after makeRealState()
// and while that state lives.
class AppStateAudioTest : public testing::AppStateFixture {
  protected:
    AppState &makeRealState()
    {
        AppStateEnvironment env = environment();
        env.audioEngine = engine;
        // An empty factory leaves the state to build the real device, which the casts in
        // RealDevicesOnTheSilentOutput confirm.
        env.makeWAVPlayer = nullptr;
        env.makeMIDIPreviewPlayer = [this]() -> std::unique_ptr<MIDIPreviewPlayer> {
            FluidSynthPreviewPlayer::Options options;
            options.engine = engine;
            // A recorder takes the place of a sounding synth, so a test can read back which keys
            // were played and when.
            options.makeSynth = [this](int channels, double rate) {
                auto made = std::make_unique<testing::RecordingMIDISynth>(channels);
                made->sampleRate = rate;
                synth = made.get();
                return made;
            };
            auto made = std::make_unique<FluidSynthPreviewPlayer>(std::move(options));
            player = made.get();
            return made;
        };
        env.makeMetronome = [this]() -> std::unique_ptr<Metronome> {
            FluidSynthMetronome::Options options;
            options.engine = engine;
            options.makeSynth = [this](int channels, double rate) -> std::unique_ptr<MIDISynth> {
                // Written on whichever thread builds the synth and read on the test's thread,
                // hence the atomic.
                clickSynthMadeOn = std::this_thread::get_id();
                return FluidMIDISynth::create(channels, FluidMIDISynth::findSoundFont(), rate);
            };
            // Count-in time comes from the fake scheduler and moves only when a test advances it,
            // so two seconds of count-in need no waiting.
            options.clock = [this] { return scheduler.now; };
            options.schedule = [this](double seconds, QObject *context, std::function<void()> step) {
                scheduler.schedule(seconds, context, std::move(step));
            };
            auto made = std::make_unique<FluidSynthMetronome>(std::move(options));
            click = made.get();
            return made;
        };
        env.makeMIDIInputManager = nullptr;
        state = std::make_unique<AppState>(std::move(env));
        return *state;
    }

    // One second of mono sound, 48000 frames at 48000 Hz, so a seek to 0.5 lands halfway through.
    QString writeTake()
    {
        const QString path = scratch(QStringLiteral("take.wav"));
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        std::vector<float> samples(48000, 0.25f);
        sf_writef_float(file, samples.data(), 48000);
        sf_close(file);
        return path;
    }

    // Declared before the engine, which is given its address.
    double clock = 0.0;
    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine(&clock);
    testing::FakeScheduler scheduler;
    testing::RecordingMIDISynth *synth = nullptr;
    FluidSynthPreviewPlayer *player = nullptr;
    FluidSynthMetronome *click = nullptr;
    std::atomic<std::thread::id> clickSynthMadeOn;
};

TEST_F(AppStateAudioTest, TheClicksSynthIsMadeOffTheWindowsThreadBeforeTheFirstBeatClicks)
{
    AppState &s = makeRealState();
    MusicDocument song;
    NoteEvent n;
    n.duration = 1920;
    song.tracks[0].notes.append(n);
    s.pianoRollVM().setDocument(song);
    // Enabled before playback starts, because the click's synth has to be ready by the first beat.
    s.metronome().setEnabled(true);

    player->play(s.pianoRollVM().document(), 0, std::nullopt, std::nullopt, false);
    // Called by hand in place of a display timer; it comes directly after play(), so nothing here
    // waits for the synth.
    player->displayTick();

    EXPECT_TRUE(click->isSetup()) << "the first beat of playback clicked";
    // An id that was never stored would differ from this thread as well, so this check only means
    // something together with the one above.
    EXPECT_NE(clickSynthMadeOn.load(), std::this_thread::get_id());
}

TEST_F(AppStateAudioTest, RealDevicesOnTheSilentOutput)
{
    AppState &s = makeRealState();
    EXPECT_NE(dynamic_cast<SndfileWAVPlayer *>(&s.wavPlayer()), nullptr) << "a missing factory: the real device";
    EXPECT_NE(dynamic_cast<RtMidiInputManager *>(&s.midiInput()), nullptr);
    EXPECT_EQ(s.midiPlayer().metronome.data(), click);

    // A key of the MIDI keyboard in preview mode sounds for 0.35 s.
    s.midiInput().setMode(MIDIInputManager::Mode::preview);
    s.midiInput().handleNoteOn(64, 90);
    // Half a second is longer than the 0.35 s of the key, so its end falls within the rendered
    // stretch.
    testing::renderSeconds(*engine, 0.5);
    ASSERT_NE(synth, nullptr);
    const auto notes = synth->notes();
    // The recorder lists the start and the end of a key as separate entries, so one key gives two.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].key, 64);
    EXPECT_EQ(notes[0].velocity, 90);
    // The tolerance is 64 frames at 48000 Hz, about 1.3 ms.
    EXPECT_NEAR(notes[1].seconds - notes[0].seconds, 0.35, 64.0 / 48000);

    // The song plays and its playhead follows the output's clock.
    MusicDocument song;
    NoteEvent n;
    // Playback covers 960 ticks a second here, so the note starts at 0.5 s and ends at 1.0 s.
    n.tick = 480;
    n.duration = 480;
    song.tracks[0].notes.append(n);
    s.pianoRollVM().setDocument(song);
    player->play(s.pianoRollVM().document(), 0, std::nullopt, std::nullopt, false);
    testing::renderSeconds(*engine, 0.6);
    player->displayTick();
    // 0.6 s at 960 ticks a second is tick 576. The note has started but not ended, so it adds a
    // single entry to the two of the key above.
    EXPECT_NEAR(static_cast<double>(player->playheadTick()), 576.0, 2.0);
    ASSERT_EQ(synth->notes().size(), 3u);
    // The note sets no pitch, so 60 is the default of NoteEvent.
    EXPECT_EQ(synth->notes()[2].key, 60);

    // Count-in, then recording plays on from the playhead until stopped.
    player->stop();
    s.midiInput().setMode(MIDIInputManager::Mode::realtimeRecord);
    s.pianoRollVM().setPlayheadTick(960);
    ASSERT_TRUE(s.beginRealtimeRecording());
    EXPECT_TRUE(click->isCountingIn());
    EXPECT_TRUE(click->isEnabled());
    // Just short of the 2-second count-in: the count already reads 0, but playback must still hold
    // back.
    scheduler.advanceTo(1.99);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(click->countInRemaining(), 0);
    scheduler.advanceTo(2.0);
    EXPECT_FALSE(click->isCountingIn());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->playheadTick(), 960);
    // The only note ends at tick 960, where playback starts, so an end taken from the song would
    // stop the recording at once.
    EXPECT_EQ(player->endTick(), kInt64Max) << "recording runs until stopped";
    s.stopPreviewAndRecording();
    EXPECT_FALSE(player->isPlaying());

    // A take stops the score preview; the score preview pauses the take.
    WAVPlayer &wav = s.wavPlayer();
    ASSERT_TRUE(wav.load(writeTake()));
    player->play(s.pianoRollVM().document(), 0, std::nullopt, std::nullopt, false);
    wav.play();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(wav.isPlaying());
    // Nothing is rendered after the seek, so the position cannot move on and can be compared
    // exactly with 0.5 below.
    wav.seek(0.5);
    player->play(s.pianoRollVM().document(), 0, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(wav.isPlaying());
    EXPECT_EQ(wav.currentTime(), 0.5) << "paused where it was";
}

} // namespace
} // namespace orvel
