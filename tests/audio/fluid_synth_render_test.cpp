// Offline renders through the real FluidSynth and the system's General MIDI
// SoundFont; every test skips when the machine has no SoundFont.
#include "audio/fluid_midi_synth.h"
#include "audio/fluid_synth_metronome.h"
#include "audio/fluid_synth_preview_player.h"
#include "audio/preview_source.h"

#include "audio/audio_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>

namespace orvel {
namespace {

// Use it in the test's own body: GTEST_SKIP returns from the function it stands in, so in a helper
// it would end the helper and let the test run on.
#define REQUIRE_SOUND_FONT()                                                                       \
    if (!FluidMIDISynth::findSoundFont())                                                          \
    GTEST_SKIP() << "no SoundFont in " << FluidMIDISynth::kSoundFontFolder

struct Levels {
    double left = 0.0;
    double right = 0.0;
};

// The samples are interleaved, left then right. The sums are kept in double, and an empty buffer
// gives 0 because the divisor is at least 1.
Levels rms(const std::vector<float> &stereo)
{
    Levels levels;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        levels.left += double(stereo[2 * i]) * stereo[2 * i];
        levels.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    levels.left = std::sqrt(levels.left / double(std::max<size_t>(frames, 1)));
    levels.right = std::sqrt(levels.right / double(std::max<size_t>(frames, 1)));
    return levels;
}

// The velocity is the same for all notes, so differences in level between two renders come from
// the mix or the instrument.
NoteEvent renderNote(int64_t tick, int64_t duration, int64_t pitch)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.velocity = 100;
    return n;
}

// Plays `song` from its start on a fresh player and output; the first
// `seconds` of what the output played.
std::vector<float> renderSong(const MusicDocument &song, double seconds,
                              PreviewInstrument instrument = PreviewInstrument::piano)
{
    // A fresh engine and player for each render, so no release tail of an earlier one is mixed in
    // and two renders can be compared sample by sample.
    auto engine = testing::makeOfflineEngine();
    // With makeSynth left empty the player makes its own FluidMIDISynth.
    FluidSynthPreviewPlayer player({engine, {}, 60.0});
    player.setInstrument(instrument);
    player.play(song, 0, std::nullopt, std::nullopt, false);
    std::vector<float> out;
    testing::renderSeconds(*engine, seconds, &out);
    return out;
}

// One track per tuple of mute, solo, volume, pan and pitch, each with a single note at tick 0, so
// the notes all sound together.
MusicDocument trackSong(std::vector<std::tuple<bool, bool, double, double, int>> tracks)
{
    MusicDocument song;
    song.tracks.clear();
    for (const auto &[muted, solo, volume, pan, pitch] : tracks) {
        MusicTrack track;
        track.isMuted = muted;
        track.isSolo = solo;
        track.volume = volume;
        track.pan = pan;
        track.notes.append(renderNote(0, 480, pitch));
        song.tracks.append(track);
    }
    return song;
}

// Needs no installed SoundFont, since it looks in a temporary folder. The order of choice is
// default-GM.sf2, then TimGM6mb.sf2, then the first .sf2 by name.
TEST(FluidSynthRenderTest, SoundFontLookup)
{
    QTemporaryDir dir;
    // The files stay empty: the lookup goes by name and does not need a loadable SoundFont.
    const auto touch = [&](const char *name) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_FALSE(FluidMIDISynth::findSoundFont(dir.path())) << "none: silence";
    touch("zeta.sf2");
    touch("alpha.sf2");
    // This would sort before alpha.sf2, but files of another type are passed over.
    touch("alpha.dls");
    EXPECT_EQ(FluidMIDISynth::findSoundFont(dir.path()), dir.filePath(QStringLiteral("alpha.sf2")));
    touch("TimGM6mb.sf2");
    EXPECT_EQ(FluidMIDISynth::findSoundFont(dir.path()), dir.filePath(QStringLiteral("TimGM6mb.sf2")));
    touch("default-GM.sf2");
    EXPECT_EQ(FluidMIDISynth::findSoundFont(dir.path()), dir.filePath(QStringLiteral("default-GM.sf2")));
}

TEST(FluidSynthRenderTest, InstrumentsPlayTheirProgramsOnEveryChannel)
{
    REQUIRE_SOUND_FONT();
    std::vector<std::vector<float>> renders;
    for (PreviewInstrument instrument : kPreviewInstruments) {
        auto engine = testing::makeOfflineEngine();
        FluidSynthPreviewPlayer player({engine, {}, 60.0});
        player.setInstrument(instrument);
        // The first note sets the player up, so source() is ready for use below. The instrument
        // chosen before it has to be loaded by then.
        player.previewNote(60, 100, 0.4);
        auto &synth = dynamic_cast<FluidMIDISynth &>(player.source()->synth());
        const int program = generalMIDIProgram(instrument);
        // FluidSynth by default keeps the tenth channel of each 16 for drums, here 9 and 9 + 16 =
        // 25. Channel 63 is the last track slot.
        for (int channel : {0, 9, 25, 63, PreviewSource::kSingleNoteChannel})
            EXPECT_EQ(synth.programOf(channel), (FluidMIDISynth::Program{0, program}))
                << rawValue(instrument).toStdString() << " channel " << channel
                << ": melodic bank 0, also on FluidSynth's drum channels";
        // 0.3 s ends within the 0.4 s note, so the level and the comparison below are of a held
        // note.
        std::vector<float> out;
        testing::renderSeconds(*engine, 0.3, &out);
        EXPECT_GT(rms(out).left, 0.001) << rawValue(instrument).toStdString();
        renders.push_back(std::move(out));
    }
    // Five different sounds: no two renders alike.
    for (size_t a = 0; a < renders.size(); ++a) {
        for (size_t b = a + 1; b < renders.size(); ++b) {
            // The dot product over the root of both energies is 1 for two renders of the same
            // shape, however loud each is, and near 0 for unrelated ones. The absolute value also
            // catches an inverted copy.
            double dot = 0, na = 0, nb = 0;
            for (size_t i = 0; i < renders[a].size(); ++i) {
                dot += double(renders[a][i]) * renders[b][i];
                na += double(renders[a][i]) * renders[a][i];
                nb += double(renders[b][i]) * renders[b][i];
            }
            EXPECT_LT(std::fabs(dot / std::sqrt(na * nb)), 0.95) << a << " and " << b;
        }
    }

    // A change after set-up reaches every channel at the next render.
    auto engine = testing::makeOfflineEngine();
    FluidSynthPreviewPlayer player({engine, {}, 60.0});
    // The note sets the player up with its default instrument, so the choir has to arrive as a
    // change on a running synth.
    player.previewNote(60, 100, 0.1);
    player.setInstrument(PreviewInstrument::choir);
    testing::renderSeconds(*engine, 0.01);
    auto &synth = dynamic_cast<FluidMIDISynth &>(player.source()->synth());
    EXPECT_EQ(synth.programOf(5), (FluidMIDISynth::Program{0, 52}));
}

TEST(FluidSynthRenderTest, GainRuleInNumbers)
{
    REQUIRE_SOUND_FONT();
    // Each level comes from the same note on a fresh player, so volume and pan are the only
    // differences.
    const auto level = [](double volume, double pan) {
        return rms(renderSong(trackSong({{false, false, volume, pan, 60}}), 0.4));
    };
    const Levels unity = level(1.0, 0.0);
    // The decibel figures below divide by this level, so a silent render has to end the test here.
    ASSERT_GT(unity.left, 0.001);
    const Levels loud = level(2.0, 0.0);
    // A gain of 1.5 is 20 * log10(1.5) = 3.52 dB; without the limit, 2.0 would give 6.02 dB.
    EXPECT_NEAR(20 * std::log10(loud.left / unity.left), 3.52, 0.01) << "volume 2.0 plays as 1.5";
    const Levels half = level(0.5, 0.0);
    EXPECT_NEAR(20 * std::log10(half.left / unity.left), -6.02, 0.01);
    // A gain of 0 gives samples of exactly 0, so no tolerance is needed.
    EXPECT_EQ(level(-1.0, 0.0).left, 0.0) << "volume -1 is silent";
    const Levels right = level(1.0, 1.0);
    EXPECT_EQ(right.left, 0.0) << "pan 1: only the right";
    // Pan leaves the side it moves towards at its full level instead of raising it.
    EXPECT_NEAR(right.right, unity.right, 1e-6);
    const Levels left = level(1.0, -2.0);
    EXPECT_EQ(left.right, 0.0) << "pan -2 plays as -1";

    // Only the soloed track sounds; a muted solo is no solo.
    const std::vector<float> soloed =
        renderSong(trackSong({{false, false, 1.0, 0.0, 60}, {false, true, 1.0, 0.0, 67}, {false, false, 1.0, 0.0, 72}}), 0.4);
    // The soloed track was the second of three and here is the only one, so the slot it plays in
    // must not change its sound either.
    const std::vector<float> alone = renderSong(trackSong({{false, false, 1.0, 0.0, 67}}), 0.4);
    ASSERT_EQ(soloed.size(), alone.size());
    // Every 97th sample is enough to compare. The step is odd, so it falls on left and right
    // samples in turn.
    for (size_t i = 0; i < soloed.size(); i += 97)
        ASSERT_NEAR(soloed[i], alone[i], 1e-6) << "sample " << i;
    const std::vector<float> mutedSolo =
        renderSong(trackSong({{false, false, 1.0, 0.0, 60}, {true, true, 1.0, 0.0, 67}, {false, false, 1.0, 0.0, 72}}), 0.4);
    // The muted track's solo must not silence the other two, so the result has to match a song
    // made of just those.
    const std::vector<float> others =
        renderSong(trackSong({{false, false, 1.0, 0.0, 60}, {false, false, 1.0, 0.0, 72}}), 0.4);
    for (size_t i = 0; i < mutedSolo.size(); i += 97)
        ASSERT_NEAR(mutedSolo[i], others[i], 1e-6) << "sample " << i;
}

TEST(FluidSynthRenderTest, TheMeterSeesThePreviewMix)
{
    REQUIRE_SOUND_FONT();
    auto engine = testing::makeOfflineEngine();
    FluidSynthPreviewPlayer player({engine, {}, 60.0});
    // Switched on before set-up, so the meter has to take the state over when the note creates the
    // source.
    player.setMeteringEnabled(true);
    player.previewNote(60, 127, 0.2);
    std::vector<float> out;
    testing::renderSeconds(*engine, 0.1, &out);
    // The loop steps over the right samples, so this is the left peak, the one to compare with
    // published[0].
    float peak = 0.0f;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        peak = std::max(peak, std::fabs(out[i]));
    OutputMeter::Peaks published{};
    ASSERT_TRUE(player.source()->meter().take(published));
    EXPECT_GT(published[0], 0.01f);
    // The meter may have published before the loudest sample came, so its value can be lower than
    // the peak of the whole render but not higher.
    EXPECT_LE(published[0], peak + 1e-6f);
    // The note ends; the release dies away; the first silent block is
    // published (bringing the meter down), then nothing more.
    testing::renderSeconds(*engine, 3.0);
    // The note ended after 0.2 s and 3 s of release have passed, so the count should stand still
    // from here.
    const uint32_t settled = player.source()->meter().publications();
    testing::renderSeconds(*engine, 1.0);
    EXPECT_EQ(player.source()->meter().publications(), settled);
    ASSERT_TRUE(player.source()->meter().take(published));
    // The last value published is a silent one; had publishing stopped earlier, a display would
    // hang at the last audible level.
    EXPECT_LT(std::max(published[0], published[1]), OutputMeter::kSilence);
}

TEST(FluidSynthRenderTest, TheMetronomeClicksOnThePercussionKit)
{
    REQUIRE_SOUND_FONT();
    auto engine = testing::makeOfflineEngine();
    FluidSynthMetronome metronome({engine, {}, {}, {}});
    // A direct click sounds without the metronome being enabled, and makes the synth that is
    // inspected next.
    metronome.click(true);
    auto &synth = dynamic_cast<FluidMIDISynth &>(metronome.source()->synth());
    EXPECT_EQ(synth.programOf(FluidSynthMetronome::kChannel), (FluidMIDISynth::Program{128, 0}));
    std::vector<float> out;
    testing::renderSeconds(*engine, 0.1, &out);
    EXPECT_GT(rms(out).left, 0.001) << "the accent is heard";
    // Emptied so that the level below is measured on the second render alone.
    out.clear();
    metronome.click(false);
    testing::renderSeconds(*engine, 0.1, &out);
    EXPECT_GT(rms(out).left, 0.001) << "so is a plain beat";
}

TEST(FluidSynthRenderTest, AMetronomeMadeAheadClicksAsOneMadeAtItsFirstClick)
{
    REQUIRE_SOUND_FONT();
    // An accent and a plain beat as the output plays them, and the thread
    // the synth was made on.
    const auto clicks = [](bool madeAhead) {
        auto engine = testing::makeOfflineEngine();
        // The id may be written on a worker and read on this thread, hence the atomic. It keeps
        // the last thread that made a synth.
        std::atomic<std::thread::id> madeOn;
        FluidSynthMetronome::Options options;
        options.engine = engine;
        options.makeSynth = [&madeOn](int channels, double rate) -> std::unique_ptr<MIDISynth> {
            madeOn = std::this_thread::get_id();
            return FluidMIDISynth::create(channels, FluidMIDISynth::findSoundFont(), rate);
        };
        FluidSynthMetronome metronome(std::move(options));
        // Without this call the synth is made by the first click, on the calling thread. The click
        // follows at once, so it has to wait for a synth still being made.
        if (madeAhead)
            metronome.prepare();
        std::vector<float> out;
        metronome.click(true);
        testing::renderSeconds(*engine, 0.15, &out);
        metronome.click(false);
        testing::renderSeconds(*engine, 0.15, &out);
        return std::pair{out, madeOn.load()};
    };
    const auto [ahead, aheadOn] = clicks(true);
    const auto [atFirstClick, firstClickOn] = clicks(false);
    // A second synth made at the click would have overwritten the id with this thread's, so this
    // also shows that the one made ahead was used.
    EXPECT_NE(aheadOn, std::this_thread::get_id()) << "made off the window's thread";
    EXPECT_EQ(firstClickOn, std::this_thread::get_id());
    // Rules out that the two renders are equal because both are silent.
    EXPECT_GT(rms(ahead).left, 0.001);
    // An exact comparison, with no tolerance: being made on another thread must leave no trace in
    // the synth's state.
    EXPECT_TRUE(ahead == atFirstClick) << "every frame heard is the same";
}

#undef REQUIRE_SOUND_FONT

} // namespace
} // namespace orvel
