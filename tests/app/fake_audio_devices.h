#pragma once
// Players, metronome and MIDI input that record what the application state
// asks of them and can be driven by a test.
#include "audio/metronome.h"
#include "audio/midi_input_manager.h"
#include "audio/midi_preview_player.h"
#include "audio/wav_player.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace orvel::testing {

class FakeWAVPlayer : public WAVPlayer {
  public:
    std::optional<QString> filePath() const override { return path; }
    bool isPlaying() const override { return playing; }
    double currentTime() const override { return time; }
    double duration() const override { return path ? 60.0 : 0.0; }
    bool load(const QString &file) override
    {
        stop();
        loads.append(file);
        path.reset();
        if (!QFileInfo::exists(file))
            return false;
        path = file;
        return true;
    }
    void play() override
    {
        if (!path)
            return;
        if (onWillPlay)
            onWillPlay();
        playing = true;
    }
    void pause() override { playing = false; }
    void stop() override
    {
        playing = false;
        time = 0.0;
    }
    void seek(double seconds) override
    {
        if (path)
            time = std::clamp(seconds, 0.0, 60.0);
    }

    std::optional<QString> path;
    bool playing = false;
    double time = 0.0;
    QStringList loads;
};

class FakeMIDIPreviewPlayer : public MIDIPreviewPlayer {
  public:
    struct Preview {
        int pitch;
        int velocity;
        double seconds;
    };
    struct Play {
        int64_t startTick;
        bool openEnded;
    };

    bool isPlaying() const override { return playing; }
    void play(const MusicDocument &, int64_t startTick, std::optional<int64_t>,
              std::optional<int64_t>, bool openEnded) override
    {
        playing = false;
        if (onWillPlay)
            onWillPlay();
        plays.append({startTick, openEnded});
        playing = true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    void previewNote(int pitch, int velocity, double seconds) override
    {
        previews.append({pitch, velocity, seconds});
    }
    void applyMix(const MusicDocument &) override { ++mixes; }

    bool playing = false;
    int stops = 0;
    int mixes = 0;
    QList<Preview> previews;
    QList<Play> plays;
};

class FakeMetronome : public Metronome {
  public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override { enabled = value; }
    void startCountIn(int countBeats, double countBPM, std::function<void()> done) override
    {
        beats = countBeats;
        bpm = countBPM;
        completion = std::move(done);
    }
    void stopCountIn() override { completion = nullptr; }
    // The count-in's last click.
    void finishCountIn()
    {
        if (auto done = std::exchange(completion, nullptr))
            done();
    }

    bool enabled = false;
    int beats = 0;
    double bpm = 0.0;
    std::function<void()> completion;
};

class FakeMIDIInputManager : public MIDIInputManager {
  public:
    Mode mode() const override { return currentMode; }
    void setMode(Mode value) override { currentMode = value; }
    Mode currentMode = Mode::off;
};

} // namespace orvel::testing
