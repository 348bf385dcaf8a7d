#include "app/app_state_environment.h"

#include "audio/audio_file_duration.h"
#include "audio/metronome.h"
#include "audio/midi_input_manager.h"
#include "audio/midi_preview_player.h"
#include "audio/wav_player.h"
#include "base/support_folder.h"
#include "base/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace orvel {
namespace {

// Stand-ins until audio output and MIDI input are plugged in: they keep the
// state the application state reads (file, position, playing, mode) and make
// no sound.
class SilentWAVPlayer final : public WAVPlayer {
  public:
    std::optional<QString> filePath() const override { return m_path; }
    bool isPlaying() const override { return m_playing; }
    double currentTime() const override { return m_time; }
    double duration() const override { return m_duration; }
    bool load(const QString &path) override
    {
        stop();
        m_path.reset();
        m_duration = 0.0;
        const std::optional<double> seconds = audioFileDurationSeconds(path);
        if (!seconds)
            return false;
        m_path = path;
        m_duration = *seconds;
        return true;
    }
    void play() override
    {
        if (!m_path)
            return;
        if (onWillPlay)
            onWillPlay();
        m_playing = true;
    }
    void pause() override { m_playing = false; }
    void stop() override
    {
        m_playing = false;
        m_time = 0.0;
    }
    void seek(double seconds) override
    {
        if (m_path)
            m_time = std::clamp(seconds, 0.0, m_duration);
    }

  private:
    std::optional<QString> m_path;
    bool m_playing = false;
    double m_time = 0.0;
    double m_duration = 0.0;
};

class SilentMIDIPreviewPlayer final : public MIDIPreviewPlayer {
  public:
    bool isPlaying() const override { return m_playing; }
    void play(const MusicDocument &, int64_t, std::optional<int64_t>, std::optional<int64_t>,
              bool) override
    {
        stop();
        if (onWillPlay)
            onWillPlay();
        m_playing = true;
    }
    void stop() override { m_playing = false; }
    void previewNote(int, int, double) override {}
    void applyMix(const MusicDocument &) override {}

  private:
    bool m_playing = false;
};

class SilentMetronome final : public Metronome {
  public:
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void startCountIn(int, double, std::function<void()> completion) override
    {
        // No clicks to wait for: the count-in ends on the next turn.
        stopCountIn();
        m_pending = std::move(completion);
        const int generation = ++m_generation;
        QTimer::singleShot(0, QCoreApplication::instance(), [this, generation] {
            if (generation != m_generation || !m_pending)
                return;
            auto done = std::move(m_pending);
            m_pending = nullptr;
            done();
        });
    }
    void stopCountIn() override
    {
        ++m_generation;
        m_pending = nullptr;
    }

  private:
    bool m_enabled = false;
    int m_generation = 0;
    std::function<void()> m_pending;
};

class SilentMIDIInputManager final : public MIDIInputManager {
  public:
    Mode mode() const override { return m_mode; }
    void setMode(Mode mode) override { m_mode = mode; }

  private:
    Mode m_mode = Mode::off;
};

} // namespace

AppStateEnvironment AppStateEnvironment::standard()
{
    AppStateEnvironment env;
    env.supportFolder = SupportFolder::path();
    env.defaults = openUserDefaults();
    const QString prefixShare =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvel"));
    if (QFileInfo(prefixShare).isDir())
        env.resourcesFolder = prefixShare;
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.moveToTrash = [](const QString &path) { return QFile::moveToTrash(path); };
    env.schedule = [](int milliseconds, std::function<void()> work) {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(work));
    };
    return env;
}

std::unique_ptr<WAVPlayer> makeSilentWAVPlayer()
{
    return std::make_unique<SilentWAVPlayer>();
}
std::unique_ptr<MIDIPreviewPlayer> makeSilentMIDIPreviewPlayer()
{
    return std::make_unique<SilentMIDIPreviewPlayer>();
}
std::unique_ptr<Metronome> makeSilentMetronome()
{
    return std::make_unique<SilentMetronome>();
}
std::unique_ptr<MIDIInputManager> makeSilentMIDIInputManager()
{
    return std::make_unique<SilentMIDIInputManager>();
}

} // namespace orvel
