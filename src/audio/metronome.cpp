/*
 * Turns the playhead's position into beat clicks and announces changed fields. syncBeat() places
 * the last clicked beat just below the start; emitBeatIfNeeded() then clicks once the playhead's
 * beat is greater than it. Playback that jumps back needs syncBeat() again, or it stays silent
 * until it passes the old beat.
 */
#include "audio/metronome.h"

#include <algorithm>
#include <cmath>

namespace orvel {

Metronome::Metronome(QObject *parent) : QObject(parent) {}

void Metronome::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT propertyChanged(Property::isEnabled);
}

void Metronome::setCountingIn(bool countingIn)
{
    if (m_countingIn == countingIn)
        return;
    m_countingIn = countingIn;
    Q_EMIT propertyChanged(Property::isCountingIn);
}

void Metronome::setCountInRemaining(int remaining)
{
    if (m_countInRemaining == remaining)
        return;
    m_countInRemaining = remaining;
    Q_EMIT propertyChanged(Property::countInRemaining);
}

void Metronome::syncBeat(int64_t startTick, int64_t ticksPerBeat)
{
    // One below the start's beat, so that beat still counts as new: tick 1000 at 480 per beat
    // stores 1, and the first frame clicks beat 2.
    m_lastEmittedBeat = ticksPerBeat < 1 ? -1 : startTick / ticksPerBeat - 1;
}

void Metronome::emitBeatIfNeeded(int64_t tick, int64_t ticksPerBeat, int64_t beatsPerBar)
{
    if (!m_enabled || ticksPerBeat < 1)
        return;
    const int64_t beat = tick / ticksPerBeat;
    if (beat <= m_lastEmittedBeat)
        return;
    click(beat % std::max<int64_t>(beatsPerBar, 1) == 0);
    m_lastEmittedBeat = beat;
}

int Metronome::clickVelocity(double volume)
{
    const double velocity = volume * 127.0;
    // Negated so that NaN also gives 1. A volume of 0.7 makes 88.9, which the cast cuts to 88.
    if (!(velocity > 1.0))
        return 1;
    if (velocity > 127.0)
        return 127;
    return static_cast<int>(velocity);
}

} // namespace orvel
