/*
 * Keeps the player state that observers watch. Each setter ignores an equal value, and otherwise
 * stores before it emits, so a slot that calls the getter reads the new value.
 */
#include "audio/wav_player.h"

#include <algorithm>

namespace orvel {

WAVPlayer::WAVPlayer(QObject *parent) : QObject(parent) {}

void WAVPlayer::setMeteringEnabled(bool enabled)
{
    if (enabled == m_meteringEnabled)
        return;
    m_meteringEnabled = enabled;
    Q_EMIT propertyChanged(Property::meteringEnabled);
    // Comes last, so the hook of a subclass runs with the flag already changed and announced.
    meteringChanged();
}

void WAVPlayer::setFilePath(std::optional<QString> path)
{
    if (path == m_filePath)
        return;
    m_filePath = std::move(path);
    Q_EMIT propertyChanged(Property::filePath);
}

void WAVPlayer::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT propertyChanged(Property::isPlaying);
}

void WAVPlayer::setCurrentTime(double seconds)
{
    if (seconds == m_currentTime)
        return;
    m_currentTime = seconds;
    Q_EMIT propertyChanged(Property::currentTime);
}

void WAVPlayer::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    Q_EMIT propertyChanged(Property::duration);
}

void WAVPlayer::setMeters(QList<float> peakDB, QList<float> averageDB)
{
    // The lists are compared and announced one by one: a slot called for the peaks still reads the
    // old averages.
    if (peakDB != m_peakDB) {
        m_peakDB = std::move(peakDB);
        Q_EMIT propertyChanged(Property::meterPeakDB);
    }
    if (averageDB != m_averageDB) {
        m_averageDB = std::move(averageDB);
        Q_EMIT propertyChanged(Property::meterAveragePowerDB);
    }
}

void WAVPlayer::resetMeters(int channels)
{
    // A channel count of 0 or less still gives one value.
    const QList<float> silence(std::max(channels, 1), kSilenceDB);
    setMeters(silence, silence);
}

} // namespace orvel
