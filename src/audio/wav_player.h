#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// Playback of one sung take at a time, one per application, owned by the
// application state. Main thread only. Observed fields announce a change
// through propertyChanged, and only a real change; onWillPlay is a plain
// member.
class WAVPlayer : public QObject {
    Q_OBJECT

  public:
    enum class Property {
        isPlaying,
        currentTime,
        duration,
        filePath,
        meteringEnabled,
        meterPeakDB,
        meterAveragePowerDB,
    };

    // The meters' value for silence, and after every reset.
    static constexpr float kSilenceDB = -160.0f;

    explicit WAVPlayer(QObject *parent = nullptr);

    std::optional<QString> filePath() const { return m_filePath; }
    bool isPlaying() const { return m_playing; }
    double currentTime() const { return m_currentTime; } // seconds
    double duration() const { return m_duration; }       // seconds; 0 while nothing is loaded

    // Levels for the mixer: while on and playing, the meters follow the take
    // from the next step; off resets them at once.
    bool meteringEnabled() const { return m_meteringEnabled; }
    void setMeteringEnabled(bool enabled);
    // One value per channel of the take, decibels relative to full scale.
    const QList<float> &meterPeakDB() const { return m_peakDB; }
    const QList<float> &meterAveragePowerDB() const { return m_averageDB; }

    // Stops and unloads, then opens the file; false (and the player left
    // empty) when it cannot be opened.
    virtual bool load(const QString &path) = 0;
    // Stops and lets the file go: nothing plays until the next load.
    virtual void unload() = 0;
    // Calls onWillPlay first; nothing without a loaded file.
    virtual void play() = 0;
    // Keeps the position.
    virtual void pause() = 0;
    // Rewinds to 0.
    virtual void stop() = 0;
    // Held to 0...duration (a value that is not a number gives 0); nothing
    // without a loaded file. The play state stays.
    virtual void seek(double seconds) = 0;

    std::function<void()> onWillPlay;

  Q_SIGNALS:
    void propertyChanged(orvel::WAVPlayer::Property property);

  protected:
    // After a change of meteringEnabled.
    virtual void meteringChanged() {}

    void setFilePath(std::optional<QString> path);
    void setPlaying(bool playing);
    void setCurrentTime(double seconds);
    void setDuration(double seconds);
    void setMeters(QList<float> peakDB, QList<float> averageDB);
    // Both meters to `channels` values (at least one) of silence.
    void resetMeters(int channels);

  private:
    std::optional<QString> m_filePath;
    bool m_playing = false;
    double m_currentTime = 0.0;
    double m_duration = 0.0;
    bool m_meteringEnabled = false;
    QList<float> m_peakDB;
    QList<float> m_averageDB;
};

} // namespace orvel
