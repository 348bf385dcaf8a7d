// Sound through a real sound server: the application's own output (the
// default engine, RtAudio on whichever API reaches the server) plays into a
// PulseAudio daemon of the test's own, and what reaches its null sink is
// recorded back and timed. These run in a process of their own, since the
// daemon is the process's sound server while they run.
#include "audio/audio_engine.h"
#include "audio/audio_test_support.h"
#include "audio/fluid_synth_preview_player.h"
#include "audio/sndfile_wav_player.h"
#include "model/music_document.h"
#include "scratch_sound_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

namespace orvel {
namespace {

using testing::ScratchSoundServer;

constexpr double kRate = ScratchSoundServer::kRate;

double decibels(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

// A mono take at 44.1 kHz: `lead` seconds of silence, then `tone` seconds
// of 440 Hz at `amplitude`, then half a second of silence.
QString writeTake(const QString &path, double lead, double tone, float amplitude)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return {};
    const auto leadFrames = static_cast<sf_count_t>(lead * info.samplerate);
    const auto toneFrames = static_cast<sf_count_t>(tone * info.samplerate);
    std::vector<float> samples(static_cast<size_t>(leadFrames + toneFrames + info.samplerate / 2));
    for (sf_count_t i = 0; i < toneFrames; ++i)
        samples[static_cast<size_t>(leadFrames + i)] =
            amplitude * static_cast<float>(std::sin(2 * M_PI * 440.0 * double(i) / info.samplerate));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

// A steady song: a quarter note on every beat for a couple of minutes, at
// 120 BPM and 480 ticks per quarter, so its playhead moves 960 ticks a second.
MusicDocument steadySong()
{
    MusicDocument song;
    song.ppq = 480;
    song.tempoMap = {{0, 120.0}};
    QList<NoteEvent> notes;
    for (int64_t beat = 0; beat < 256; ++beat) {
        NoteEvent note;
        note.tick = beat * 480;
        note.duration = 400;
        note.pitch = 60 + beat % 12;
        note.velocity = 100;
        notes.append(note);
    }
    song.tracks[0].notes = NoteList(notes);
    return song;
}
constexpr double kSteadySongTicksPerSecond = 960.0;

class SoundServerPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!ScratchSoundServer::programsInstalled())
            GTEST_SKIP() << "pulseaudio, pactl or parec is not installed (tools/install-deps)";
        ASSERT_TRUE(m_dir.isValid());
        server = std::make_unique<ScratchSoundServer>();
        QString why;
        ASSERT_TRUE(server->start(&why)) << why.toStdString();
        ASSERT_TRUE(server->startRecording(&why)) << why.toStdString();
        engine = std::make_shared<AudioEngine>();
    }
    void TearDown() override
    {
        engine.reset();
        server.reset();
    }

    // Opens the sound device and lets its stream settle, as it has by the
    // time a user plays something after the first sound of a session.
    void runDevice()
    {
        QString why;
        ASSERT_TRUE(engine->ensureRunning(&why)) << why.toStdString();
        server->waitSeconds(1.0);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ScratchSoundServer> server;
    std::shared_ptr<AudioEngine> engine;
};

TEST_F(SoundServerPlaybackTest, APreviewNoteIsHeardAtOnceAtTheLevelTheSynthRenders)
{
    // The synth's own rendering of the note, without a device: the level
    // the sound server must pass on unchanged.
    std::vector<float> reference;
    {
        std::shared_ptr<AudioEngine> offline = testing::makeOfflineEngine();
        FluidSynthPreviewPlayer alone({offline});
        alone.previewNote(67, 100, 0.4);
        testing::renderSeconds(*offline, 1.0, &reference);
        ASSERT_DOUBLE_EQ(offline->sampleRate(), kRate);
    }
    size_t referenceOnset = 0;
    while (2 * referenceOnset + 1 < reference.size() && std::abs(reference[2 * referenceOnset]) < 0.01f &&
           std::abs(reference[2 * referenceOnset + 1]) < 0.01f)
        ++referenceOnset;
    const auto referenceRMS = [&](int channel) {
        double sum = 0.0;
        const size_t frames = size_t(0.3 * kRate);
        for (size_t f = referenceOnset; f < referenceOnset + frames && 2 * f + 1 < reference.size(); ++f)
            sum += double(reference[2 * f + size_t(channel)]) * reference[2 * f + size_t(channel)];
        return std::sqrt(sum / double(frames));
    };
    ASSERT_GT(referenceRMS(0), 0.01) << "the synth renders no sound for the note";

    FluidSynthPreviewPlayer player({engine});
    // The first note of a session opens the sound device.
    const double firstAsked = server->now();
    player.previewNote(60, 100, 0.3);
    EXPECT_TRUE(engine->isDeviceRunning()) << "no sound device opened: the engine runs on its null output";
    std::optional<size_t> firstHeard;
    ASSERT_TRUE(server->waitUntil([&] { return (firstHeard = server->firstFrameAbove(firstAsked, 0.01f)).has_value(); }))
        << "the first note never reached the sound server";
    EXPECT_LT(server->timeOfFrame(*firstHeard) - firstAsked, 1.5);
    // Its 0.3 s and the synth's release are over long before the next note.
    ASSERT_TRUE(server->waitUntil([&] { return server->recordedUntil(server->timeOfFrame(*firstHeard) + 1.5); }));

    // A note on the running device.
    const double asked = server->now();
    player.previewNote(67, 100, 0.4);
    std::optional<size_t> heard;
    ASSERT_TRUE(server->waitUntil([&] {
        heard = server->firstFrameAbove(asked, 0.01f);
        return heard && server->recordedUntil(server->timeOfFrame(*heard) + 0.3);
    })) << "the note never reached the sound server";
    const size_t askedFrame = size_t(std::max(0.0, (asked - server->timeOfFrame(0)) * kRate));
    const size_t shortlyBefore = askedFrame - std::min(askedFrame, size_t(0.1 * kRate));
    EXPECT_LT(server->peak(shortlyBefore, askedFrame), 0.01f) << "the first note still sounded";
    const double delay = server->timeOfFrame(*heard) - asked;
    EXPECT_GE(delay, -0.005);
    EXPECT_LT(delay, 0.3) << "the note sounded " << delay << " s after it was asked for";
    const size_t end = *heard + size_t(0.3 * kRate);
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(decibels(server->rms(channel, *heard, end)), decibels(referenceRMS(channel)), 1.0)
            << "channel " << channel;
    }
    EXPECT_LT(server->peak(*heard, end), 1.0f);
}

TEST_F(SoundServerPlaybackTest, ATakePlaysOnTimeAtItsOwnLevelAndLength)
{
    const QString take = writeTake(m_dir.filePath(QStringLiteral("take.wav")), 0.5, 1.0, 0.5f);
    ASSERT_FALSE(take.isEmpty());
    runDevice();
    SndfileWAVPlayer player({engine});
    ASSERT_TRUE(player.load(take));

    const double asked = server->now();
    player.play();
    EXPECT_TRUE(engine->isDeviceRunning());
    // Its two seconds played and recorded.
    EXPECT_TRUE(server->waitUntil([&] { return !player.isPlaying(); })) << "the take did not end by itself";
    ASSERT_TRUE(server->waitUntil([&] { return server->recordedUntil(asked + 2.8); }))
        << "the recording stopped";

    const std::optional<size_t> heard = server->firstFrameAbove(asked, 0.05f);
    ASSERT_TRUE(heard) << "the take never reached the sound server";
    // Its half second of silence, then the tone.
    const double delay = server->timeOfFrame(*heard) - asked;
    EXPECT_GE(delay, 0.49);
    EXPECT_LT(delay, 0.5 + 0.3) << "the tone sounded " << delay << " s after play";
    // A second of tone lasts a second: the 44.1 kHz take is played at its
    // own speed on the 48 kHz stream.
    const std::optional<size_t> last = server->lastFrameAbove(*heard, asked + 2.8, 0.05f);
    ASSERT_TRUE(last);
    EXPECT_NEAR(double(*last - *heard) / kRate, 1.0, 0.03);
    // Mono on both sides at the take's own level: a sine of 0.5 is 9 dB
    // below full scale, RMS.
    const size_t from = *heard + size_t(0.1 * kRate);
    const size_t to = *heard + size_t(0.9 * kRate);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(decibels(server->rms(channel, from, to)), decibels(0.5 / std::sqrt(2.0)), 0.5)
            << "channel " << channel;
}

// The sound server goes away under a running playback and comes back: the
// playhead keeps real time throughout, silently while there is no server,
// and the first play once it is back is heard again, at once.
TEST_F(SoundServerPlaybackTest, PlaybackKeepsTimeWhileTheServerIsGoneAndIsHeardOnceItIsBack)
{
    FluidSynthPreviewPlayer player({engine});
    const MusicDocument song = steadySong();
    // How fast the playhead moves over `seconds` of the test's clock.
    const auto playheadSpeed = [&](double seconds) {
        const int64_t fromTick = player.playheadTick();
        const double from = server->now();
        server->waitSeconds(seconds);
        return double(player.playheadTick() - fromTick) / (server->now() - from) /
               kSteadySongTicksPerSecond;
    };

    player.play(song, 0, std::nullopt, std::nullopt, false);
    ASSERT_TRUE(engine->isDeviceRunning()) << "no sound device opened: the engine runs on its null output";
    server->waitSeconds(1.0);
    EXPECT_NEAR(playheadSpeed(1.0), 1.0, 0.15) << "with the server";

    server->stop();
    EXPECT_TRUE(server->waitUntil([&] { return !engine->isDeviceRunning(); }))
        << "the stream still counts as running without its server";
    server->waitSeconds(0.1);
    EXPECT_NEAR(playheadSpeed(1.5), 1.0, 0.15) << "the playback under way once the server went";
    EXPECT_TRUE(player.isPlaying());

    player.play(song, 0, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(engine->isDeviceRunning());
    server->waitSeconds(0.3);
    EXPECT_NEAR(playheadSpeed(1.5), 1.0, 0.15) << "a play without the server";
    EXPECT_TRUE(player.isPlaying());

    // One more play tries the device in vain just before the server comes
    // back; the play right after it is back is heard all the same.
    player.play(song, 0, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(engine->isDeviceRunning());
    QString why;
    ASSERT_TRUE(server->start(&why)) << why.toStdString();
    ASSERT_TRUE(server->startRecording(&why)) << why.toStdString();
    const double asked = server->now();
    player.play(song, 0, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(engine->isDeviceRunning()) << "the device did not open again once the server was back";
    server->waitSeconds(0.5);
    EXPECT_NEAR(playheadSpeed(1.5), 1.0, 0.15) << "a play once the server is back";
    std::optional<size_t> heard;
    ASSERT_TRUE(server->waitUntil([&] { return (heard = server->firstFrameAbove(asked, 0.01f)).has_value(); }))
        << "the play once the server was back never reached it";
    EXPECT_LT(server->timeOfFrame(*heard) - asked, 0.5);
}

} // namespace
} // namespace orvel
