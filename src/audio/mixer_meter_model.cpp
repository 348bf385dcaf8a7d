/*
 * Turns the output peaks of two players into smoothed meter values, driven by a timer. Each
 * timeout runs tick(), which copies the peaks into lists of doubles and hands them to update()
 * with the clock time. That works out limited falls and peak holds and passes them through
 * publish() to write(), which stores and signals. The stored levels are also where the next fall
 * starts from, while the exact holds are kept apart from their shown values.
 */
#include "audio/mixer_meter_model.h"

#include "audio/midi_preview_player.h"
#include "audio/wav_player.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvel {

namespace {

MixerMeterModel::Clock monotonicClock()
{
    // Held by shared_ptr so that copies of the returned function count from the same start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return double(timer->nsecsElapsed()) / 1e9; };
}

double publishStepOf(double value)
{
    // 0.501 gives step 200 and 0.502 gives step 201, so a move between them is announced.
    return std::round(value * 400.0); // one step of MixerMeter::kPublishStep
}

} // namespace

MixerMeterModel::MixerMeterModel(Clock clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : monotonicClock())
{
}

MixerMeterModel::~MixerMeterModel() = default;

bool MixerMeterModel::isRunning() const
{
    return m_timer != nullptr;
}

void MixerMeterModel::start(WAVPlayer *wav, MIDIPreviewPlayer *preview)
{
    m_wav = wav;
    m_preview = preview;
    if (m_timer)
        return;
    // Taken afresh so that the first step's dt leaves out the time spent stopped.
    m_lastTick = m_clock();
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(33);
    connect(m_timer, &QTimer::timeout, this, &MixerMeterModel::tick);
    m_timer->start();
}

void MixerMeterModel::stop()
{
    delete std::exchange(m_timer, nullptr);
    m_peakL = {};
    m_peakR = {};
    publish(0, 0, 0, 0);
    // A time left here would report the preview as sounding again after a restart within 0.3 s.
    m_lastPreviewAudibleAt.reset();
    if (m_previewSounding) {
        m_previewSounding = false;
        Q_EMIT propertyChanged(Property::previewSounding);
    }
}

void MixerMeterModel::tick()
{
    if (!m_wav || !m_preview)
        return;
    QList<double> wavPeaks;
    for (float dB : m_wav->meterPeakDB())
        wavPeaks.append(double(dB));
    const auto preview = m_preview->meterPeak();
    QList<double> previewPeaks;
    for (float p : preview)
        previewPeaks.append(double(p));
    update(wavPeaks, m_wav->isPlaying(), previewPeaks, m_preview->isPlaying(), m_clock());
}

void MixerMeterModel::update(const QList<double> &wavPeakDB, bool wavPlaying, const QList<double> &previewPeaks,
                             bool previewPlaying, double now)
{
    using namespace MixerMeter;
    const double dt = std::max(now - m_lastTick, 0.0);
    m_lastTick = now;

    if (!previewPeaks.isEmpty()) {
        const double loudest = *std::max_element(previewPeaks.cbegin(), previewPeaks.cend());
        if (levelForAmplitude(loudest) > 0.0)
            m_lastPreviewAudibleAt = now;
    }
    // Bridges short gaps between notes: last audible at 10.0 s, the preview still counts at 10.2 s
    // but not at 10.4 s.
    const bool sounding = previewPlaying
                          || (m_lastPreviewAudibleAt && *m_lastPreviewAudibleAt <= now
                              && now - *m_lastPreviewAudibleAt <= kPreviewHoldSeconds);
    if (sounding != m_previewSounding) {
        m_previewSounding = sounding;
        Q_EMIT propertyChanged(Property::previewSounding);
    }

    const auto [targetLeft, targetRight] = targetLevels(wavPeakDB, wavPlaying, previewPeaks);
    const auto fallen = [dt](double shown, double target) {
        // After 0.033 s a shown 0.8 with a target of 0.2 falls by 0.0495 to 0.7505.
        return shown > target ? std::max(target, shown - kFallPerSecond * dt) : target;
    };
    const double newLeft = fallen(m_left, targetLeft);
    const double newRight = fallen(m_right, targetRight);
    const double holdLeft = nextHold(m_peakL, newLeft, now, dt).value;
    const double holdRight = nextHold(m_peakR, newRight, now, dt).value;
    publish(newLeft, newRight, holdLeft, holdRight);
}

MixerMeter::PeakHold MixerMeterModel::nextHold(MixerMeter::PeakHold &hold, double level, double now,
                                               double dt) const
{
    using namespace MixerMeter;
    // An equal level renews the catch time, so a steady level keeps its hold fresh. A peak caught
    // at 10.0 s stays put until 11.5 s, then sinks by 0.0198 per 0.033 s, stopping at the current
    // level.
    if (hold.value <= level)
        hold = {level, now};
    else if (now - hold.heldAt > kHoldSeconds)
        hold.value = std::max(level, hold.value - kHoldFallPerSecond * dt);
    return hold;
}

void MixerMeterModel::publish(double left, double right, double holdLeft, double holdRight)
{
    write(Property::left, m_left, left);
    write(Property::right, m_right, right);
    write(Property::holdLeft, m_holdLeft, holdLeft);
    write(Property::holdRight, m_holdRight, holdRight);
}

void MixerMeterModel::write(Property property, double &slot, double value)
{
    // Compared with the stored value, not the last one offered, so a slow drift is still announced
    // once it crosses a step.
    if (publishStepOf(slot) == publishStepOf(value))
        return;
    slot = value;
    Q_EMIT propertyChanged(property);
}

} // namespace orvel
