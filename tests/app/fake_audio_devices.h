/*
 * Each call leaves a record, either an appended argument or a raised counter, and moves the
 * inherited state through the base setters, so a test can check both the request and the state
 * that follows. Nothing here plays sound, runs a timer or advances a playhead; time moves only
 * when a call or the test sets it. Both players run onWillPlay before they turn to playing, and
 * the metronome holds its completion until the test ends the count-in.
 */
#pragma once
// Players, metronome and MIDI input that record what the application state
// asks of them and can be driven by a test. They keep their observed state
// in the interfaces' own fields, so they announce changes as the real
// devices do; the setters the real devices keep to themselves are public
// here.
#include "audio/metronome.h"
#include "audio/midi_input_manager.h"
#include "audio/midi_preview_player.h"
#include "audio/wav_player.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orvel::testing {

class FakeWAVPlayer : public WAVPlayer {
  public:
    using WAVPlayer::setCurrentTime;
    using WAVPlayer::setMeters;
    using WAVPlayer::setPlaying;

    static constexpr double kDuration = 60.0;

    // The path is recorded even when the file is missing, so loads lists attempts, not successes.
    // A failed load leaves no file and a duration of 0, with the earlier file gone too. The
    // contents are not read: an existing file of any kind lasts kDuration seconds.
    bool load(const QString &file) override
    {
        stop();
        loads.append(file);
        setFilePath(std::nullopt);
        setDuration(0.0);
        if (!QFileInfo::exists(file))
            return false;
        setFilePath(file);
        setDuration(kDuration);
        return true;
    }
    void unload() override
    {
        stop();
        setFilePath(std::nullopt);
        setDuration(0.0);
    }
    void play() override
    {
        if (!filePath())
            return;
        // Runs only once a file is known to be loaded, so a refused play does not disturb whatever
        // listens to the hook.
        if (onWillPlay)
            onWillPlay();
        setPlaying(true);
    }
    void pause() override { setPlaying(false); }
    void stop() override
    {
        setPlaying(false);
        setCurrentTime(0.0);
    }
    void seek(double seconds) override
    {
        // NaN is turned into 0 first because std::clamp would pass it through. With a 60 second
        // file, seek(75) lands on 60 and seek(-1) on 0.
        if (filePath())
            setCurrentTime(std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, duration()));
    }

    QStringList loads;
};

class FakeMIDIPreviewPlayer : public MIDIPreviewPlayer {
  public:
    using MIDIPreviewPlayer::setMeterPeak;
    using MIDIPreviewPlayer::setPlayheadTick;
    using MIDIPreviewPlayer::setPlaying;

    struct Preview {
        int pitch;
        int velocity;
        double seconds;
    };
    struct Play {
        int64_t startTick;
        bool openEnded;
        std::optional<int64_t> loopStart;
        std::optional<int64_t> loopEnd;
    };

    void play(const MusicDocument &, int64_t startTick, std::optional<int64_t> loopStart,
              std::optional<int64_t> loopEnd, bool openEnded) override
    {
        if (onWillPlay)
            onWillPlay();
        // A restart passes through not playing without raising stops, which counts calls to stop()
        // only.
        setPlaying(false);
        plays.append({startTick, openEnded, loopStart, loopEnd});
        // The playhead is held at 0 or later while plays keeps the tick as asked: a start at -480
        // is recorded as -480 and shown as 0.
        setPlayheadTick(std::max<int64_t>(startTick, 0));
        setPlaying(true);
    }
    void stop() override
    {
        ++stops;
        setPlaying(false);
    }
    void previewNote(int pitch, int velocity, double seconds) override
    {
        previews.append({pitch, velocity, seconds});
    }
    void applyMix(const MusicDocument &) override { ++mixes; }
    void prepare(const MusicDocument &song) override { prepared.append(song); }

    int stops = 0;
    int mixes = 0;
    int instrumentLoads = 0;
    QList<Preview> previews;
    QList<Play> plays;
    QList<MusicDocument> prepared;

  protected:
    void instrumentChanged() override { ++instrumentLoads; }
};

class FakeMetronome : public Metronome {
  public:
    using Metronome::setCountingIn;
    using Metronome::setCountInRemaining;

    void startCountIn(int countBeats, double countBPM, std::function<void()> done) override
    {
        // Drops the completion of a count-in still going, uncalled, before the new one is stored.
        stopCountIn();
        beats = countBeats;
        bpm = countBPM;
        completion = std::move(done);
        setCountingIn(true);
        setCountInRemaining(kCountInBeats);
    }
    void stopCountIn() override
    {
        // A cancelled count-in never reports itself done.
        completion = nullptr;
        setCountingIn(false);
        setCountInRemaining(0);
    }
    void click(bool accent) override { clicks.append(accent); }
    // The count-in's last click.
    void finishCountIn()
    {
        setCountingIn(false);
        setCountInRemaining(0);
        // The completion is taken out before it runs, so it may start another count-in without
        // losing the new completion, and a second finishCountIn() calls nothing.
        if (auto done = std::exchange(completion, nullptr))
            done();
    }

    int beats = 0;
    double bpm = 0.0;
    std::function<void()> completion;
    QList<bool> clicks; // accents
};

class FakeMIDIInputManager : public MIDIInputManager {
  public:
    using MIDIInputManager::setAvailableSources;

    void refreshSources() override
    {
        ++refreshes;
        // Changes to systemSources stay unseen until this runs, as connect() looks in
        // availableSources().
        setAvailableSources(systemSources);
    }
    void connect(uint32_t endpointRef) override
    {
        // The old connection goes first, so a refused or unlisted source leaves nothing connected.
        disconnect();
        const bool listed = std::any_of(availableSources().cbegin(), availableSources().cend(),
                                        [&](const Source &s) { return s.endpointRef == endpointRef; });
        if (listed && !refuseConnections)
            setConnectedSourceRef(endpointRef);
    }
    void disconnect() override
    {
        setConnectedSourceRef(std::nullopt);
        clearHeldPitches();
    }

    // What the next refresh finds.
    QList<Source> systemSources;
    bool refuseConnections = false;
    int refreshes = 0;
};

} // namespace orvel::testing
