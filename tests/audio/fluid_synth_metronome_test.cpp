/*
 * Drives the metronome on an offline engine, with a recording synth in place of FluidSynth and,
 * for count-ins, a fake scheduler in place of real time. Two clocks run apart: advancing the
 * scheduler makes the clicks of a count-in fall due, while rendering the engine carries them to
 * the synth's record, so a test does both before it reads the keys. Playback beats need no
 * scheduler, as their ticks are passed straight in. The last test lets the synth be made on a
 * worker thread, so its bookkeeping is guarded by a mutex.
 */
#include "audio/fluid_synth_metronome.h"

#include "audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace orvel {
namespace {

using testing::RecordingMIDISynth;

// The metronome's callbacks use the scheduler and its output the engine, so it is declared after
// both and destroyed before them.
class MetronomeTest : public ::testing::Test {
  protected:
    MetronomeTest()
    {
        FluidSynthMetronome::Options options;
        options.engine = engine;
        // The metronome owns the synth it gets. The fixture keeps a plain pointer for reading the
        // record, and it stays null until a synth is asked for.
        options.makeSynth = [this](int channels, double) {
            auto made = std::make_unique<RecordingMIDISynth>(channels);
            synth = made.get();
            return made;
        };
        options.clock = [this] { return scheduler.now; };
        options.schedule = [this](double seconds, QObject *context, std::function<void()> step) {
            scheduler.schedule(seconds, context, std::move(step));
        };
        metronome = std::make_unique<FluidSynthMetronome>(std::move(options));
        // Every click is followed by the new count of clicks to come.
        QObject::connect(metronome.get(), &Metronome::propertyChanged, [this](Metronome::Property p) {
            if (p == Metronome::Property::countInRemaining)
                stamps.append({scheduler.now, metronome->countInRemaining()});
        });
    }

    // The keys of the clicks made so far (each reaches the synth at the
    // next render).
    std::vector<int> clickKeys()
    {
        // 0.0015 s is 72 frames at 48000 Hz, just over one 64-frame chunk, so waiting clicks get
        // out. The scheduler's time does not move.
        testing::renderSeconds(*engine, 0.0015);
        std::vector<int> keys;
        if (synth) {
            for (const auto &call : synth->notes()) {
                if (call.kind == RecordingMIDISynth::Kind::noteOn)
                    keys.push_back(call.key);
            }
        }
        return keys;
    }

    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine();
    testing::FakeScheduler scheduler;
    RecordingMIDISynth *synth = nullptr;
    std::unique_ptr<FluidSynthMetronome> metronome;
    QList<std::pair<double, int>> stamps; // when, remaining
};

TEST_F(MetronomeTest, CountInClicksThenCompletes)
{
    double completedAt = -1.0;
    // The 4 is the length of the accent's cycle, not the number of clicks, which comes from the
    // count-in beats, left here at their default. At 120 bpm a click comes every 60 / 120 = 0.5 s.
    metronome->startCountIn(4, 120.0, [&] { completedAt = scheduler.now; });
    EXPECT_TRUE(metronome->isCountingIn());
    EXPECT_FALSE(metronome->isEnabled()) << "the count-in clicks whether or not enabled";
    scheduler.advanceTo(2.5);
    // Five changes for four clicks: the count is first set to 4, then falls after each click. It
    // reaches 0 at 1.5 s, yet the count-in lasts one interval more, to 2.0 s.
    EXPECT_EQ(stamps, (QList<std::pair<double, int>>{{0.0, 4}, {0.0, 3}, {0.5, 2}, {1.0, 1}, {1.5, 0}}))
        << "clicks at 0, 0.5, 1.0 and 1.5 s, each followed by the clicks still to come";
    EXPECT_EQ(clickKeys(), (std::vector<int>{76, 77, 77, 77})) << "only the first accented";
    EXPECT_EQ(completedAt, 2.0);
    EXPECT_FALSE(metronome->isCountingIn());
    ASSERT_NE(synth, nullptr);
    // 0.7 of 127 is 88.9; the fraction is dropped, not rounded up.
    EXPECT_EQ(synth->notes().front().velocity, 88) << "volume 0.7";
    EXPECT_EQ(synth->notes().front().channel, 9);
}

TEST_F(MetronomeTest, AccentsAndIntervals)
{
    // `countInBeats` sets how many clicks there are and `beats` which of them are accented;
    // `interval` is the expected time between two clicks, in seconds.
    struct Case {
        const char *name;
        int countInBeats;
        int beats;
        double bpm;
        double interval;
        std::vector<int> keys;
    };
    // Tempi of 0, 10 and not-a-number share the interval 3.0 s, which is that of 20 bpm, so slow
    // or unusable tempi are held at 20. A `beats` of 0 acts as 1, which makes each click the first
    // of its bar.
    const Case cases[] = {
        {"beats 3: first and fourth accented", 4, 3, 120.0, 0.5, {76, 77, 77, 76}},
        {"beats 0: every click accented", 4, 0, 120.0, 0.5, {76, 76, 76, 76}},
        {"one count-in beat", 1, 4, 120.0, 0.5, {76}},
        {"a count below 1 counts as 1", 0, 4, 120.0, 0.5, {76}},
        {"bpm 0", 2, 4, 0.0, 3.0, {76, 77}},
        {"bpm 10", 2, 4, 10.0, 3.0, {76, 77}},
        {"bpm not a number", 2, 4, std::nan(""), 3.0, {76, 77}},
        {"bpm 240", 4, 4, 240.0, 0.25, {76, 77, 77, 77}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        metronome->setCountInBeats(c.countInBeats);
        // The record grows from case to case, so the keys of this case are those after this count.
        const size_t before = clickKeys().size();
        stamps.clear();
        double completedAt = -1.0;
        const double start = scheduler.now;
        metronome->startCountIn(c.beats, c.bpm, [&] { completedAt = scheduler.now; });
        // The longest case takes 2 * 3 = 6 s; the rest of the 100 s would bring out surplus
        // clicks.
        scheduler.advanceTo(start + 100.0);
        const std::vector<int> keys = clickKeys();
        EXPECT_EQ(std::vector<int>(keys.begin() + static_cast<ptrdiff_t>(before), keys.end()), c.keys);
        // One stamp more than clicks, for the count set at the start. The loop below indexes by
        // it, so a mismatch ends the test here.
        ASSERT_EQ(stamps.size(), static_cast<qsizetype>(c.keys.size()) + 1);
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_NEAR(stamps[static_cast<qsizetype>(i) + 1].first - start,
                        c.interval * static_cast<double>(i), 1e-9)
                << "click " << i;
        EXPECT_NEAR(completedAt - start, c.interval * static_cast<double>(c.keys.size()), 1e-9)
            << "one interval after the last click";
        EXPECT_EQ(metronome->countInRemaining(), 0);
    }
}

TEST_F(MetronomeTest, StopAndReplaceDropTheCompletion)
{
    int first = 0;
    int second = 0;
    metronome->startCountIn(4, 120.0, [&] { ++first; });
    // The clicks at 0 and 0.5 s are out; those due at 1.0 and 1.5 s are still to come when the
    // stop arrives.
    scheduler.advanceTo(0.6);
    EXPECT_EQ(clickKeys().size(), 2u);
    metronome->stopCountIn();
    EXPECT_FALSE(metronome->isCountingIn());
    EXPECT_EQ(metronome->countInRemaining(), 0);
    scheduler.advanceTo(5.0);
    EXPECT_EQ(clickKeys().size(), 2u) << "no click from the timer after the stop";
    EXPECT_EQ(first, 0);

    metronome->startCountIn(4, 120.0, [&] { ++first; });
    // This count-in began at 5.0 s and has clicked at 5.0 and 5.5 s when it is replaced; its next
    // click would fall at 6.0 s.
    scheduler.advanceTo(5.75);
    metronome->startCountIn(4, 120.0, [&] { ++second; });
    // Even the first click waits for the scheduler, so nothing is counted off yet when
    // startCountIn returns.
    EXPECT_EQ(metronome->countInRemaining(), 4) << "the new count-in starts from its first click";
    scheduler.advanceTo(20.0);
    EXPECT_EQ(first, 0) << "the replaced completion never runs";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(clickKeys().size(), 2u + 2u + 4u);
}

TEST_F(MetronomeTest, PlaybackBeats)
{
    metronome->emitBeatIfNeeded(0, 480, 4);
    testing::renderSeconds(*engine, 0.01);
    EXPECT_EQ(synth, nullptr) << "nothing while disabled";
    EXPECT_EQ(metronome->lastEmittedBeat(), -1);

    metronome->setEnabled(true);
    // A beat is the tick divided by 480, rounded down. Syncing at tick 0 leaves the last beat at
    // -1, so beat 0 still clicks. Tick 100 is beat 0 again, tick 1500 is beat 3, plain in a bar of
    // 4, and tick 2400 is beat 5, accented because a bar of 1 starts on each beat.
    metronome->syncBeat(0, 480);
    metronome->emitBeatIfNeeded(0, 480, 4);
    metronome->emitBeatIfNeeded(100, 480, 4);
    metronome->emitBeatIfNeeded(1500, 480, 4); // beats 1 and 2 skipped: only the newest
    metronome->emitBeatIfNeeded(1000, 480, 4); // backwards: silence
    metronome->emitBeatIfNeeded(2000, 0, 4);   // no ticks per beat: no clicks
    metronome->emitBeatIfNeeded(2400, 480, -2); // beats per bar below 1 count as 1
    testing::renderSeconds(*engine, 0.01);
    std::vector<int> keys;
    for (const auto &call : synth->notes()) {
        if (call.kind == RecordingMIDISynth::Kind::noteOn)
            keys.push_back(call.key);
    }
    EXPECT_EQ(keys, (std::vector<int>{76, 77, 76}));
    EXPECT_EQ(metronome->lastEmittedBeat(), 5);

    // Tick 720 lies halfway through beat 1. The last beat is set one lower, to 0, so that beat 1
    // still counts as new.
    metronome->syncBeat(720, 480);
    EXPECT_EQ(metronome->lastEmittedBeat(), 0) << "playback from tick 720 clicks beat 1 first";
    metronome->syncBeat(720, 0);
    EXPECT_EQ(metronome->lastEmittedBeat(), -1);
    EXPECT_EQ(Metronome::clickVelocity(0.7), 88);
    // The velocity is held within 1 to 127; in MIDI a note-on of velocity 0 would mean a note-off.
    EXPECT_EQ(Metronome::clickVelocity(0.0), 1);
    EXPECT_EQ(Metronome::clickVelocity(2.0), 127);
}

// A synth made ahead is kept when its rate suits the output. At 48000 Hz it is the one used; at
// 44100 Hz a second one is made on the calling thread at the first use.
TEST(MetronomeSynthTest, IsMadeOffTheWindowsThreadOnceASongRestsAndAgainAtANewRate)
{
    struct Case {
        double deviceRate;
        bool countIn; // the first use is a count-in, else a click of playback
        size_t made;
        bool usedOneMadeOnAWorker;
    };
    for (const Case c : {Case{48000.0, false, 1, true}, Case{48000.0, true, 1, true},
                         Case{44100.0, false, 2, false}, Case{44100.0, true, 2, false}}) {
        SCOPED_TRACE(::testing::Message() << c.deviceRate << (c.countIn ? " count-in" : " click"));
        struct Made {
            std::thread::id thread;
            double rate;
            // Only the last entry's synth is dereferenced, since one that was replaced may be
            // gone.
            MIDISynth *synth;
        };
        // makeSynth runs on a worker as well as on this thread, so each access to `made` takes
        // this lock.
        std::mutex guard;
        std::vector<Made> made;
        testing::FakeScheduler scheduler;
        FluidSynthMetronome::Options options;
        options.engine = testing::makeEngineOfDeviceAtRate(c.deviceRate);
        options.makeSynth = [&](int channels, double rate) -> std::unique_ptr<MIDISynth> {
            auto synth = std::make_unique<RecordingMIDISynth>(channels);
            const std::lock_guard<std::mutex> lock(guard);
            made.push_back({std::this_thread::get_id(), rate, synth.get()});
            return synth;
        };
        options.clock = [&] { return scheduler.now; };
        options.schedule = [&](double seconds, QObject *context, std::function<void()> step) {
            scheduler.schedule(seconds, context, std::move(step));
        };
        FluidSynthMetronome metronome(std::move(options));

        metronome.prepare();
        // The scheduler is not advanced in this test, so a count-in has to set the synth up when
        // it starts, not at its first click.
        if (c.countIn)
            metronome.startCountIn(4, 120.0, [] {});
        else
            metronome.click(true);
        metronome.prepare();

        ASSERT_TRUE(metronome.isSetup());
        const std::lock_guard<std::mutex> lock(guard);
        ASSERT_EQ(made.size(), c.made) << "a song resting after the first click makes no other";
        EXPECT_NE(made.front().thread, std::this_thread::get_id()) << "made ahead on a worker";
        EXPECT_EQ(made.back().rate, c.deviceRate) << "the synth in use runs at the output's rate";
        EXPECT_EQ(made.back().thread != std::this_thread::get_id(), c.usedOneMadeOnAWorker);
        EXPECT_EQ(&metronome.source()->synth(), made.back().synth);
        // The cast holds because makeSynth above makes nothing but recorders. Bank 128 is where
        // SoundFonts keep their percussion.
        const auto &calls = static_cast<RecordingMIDISynth *>(made.back().synth)->calls;
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const RecordingMIDISynth::Call &call) {
            return call.kind == RecordingMIDISynth::Kind::selectProgram &&
                   call.channel == FluidSynthMetronome::kChannel && call.bank == 128 && call.program == 0;
        })) << "the percussion kit, as on a synth made at the first click";
    }
}

} // namespace
} // namespace orvel
