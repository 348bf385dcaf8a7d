/*
 * Keeps the player's observed state and tells the subclass about a new instrument or metering
 * choice. Setters store the value, emit propertyChanged and then call the hook, if there is one,
 * so listeners and hooks both read the new value. restoreInstrument() also keeps the settings that
 * setInstrument() writes to later.
 */
#include "audio/midi_preview_player.h"

#include <QSettings>

namespace orvel {

MIDIPreviewPlayer::MIDIPreviewPlayer(QObject *parent) : QObject(parent) {}

void MIDIPreviewPlayer::restoreInstrument(std::shared_ptr<QSettings> defaults)
{
    m_defaults = std::move(defaults);
    PreviewInstrument stored = PreviewInstrument::piano;
    // Without settings the instrument becomes piano, and later choices are not stored.
    if (m_defaults) {
        const QString raw = m_defaults->value(QLatin1String(kInstrumentKey)).toString();
        stored = previewInstrumentFromRaw(raw).value_or(PreviewInstrument::piano);
    }
    if (stored == m_instrument)
        return;
    m_instrument = stored;
    Q_EMIT propertyChanged(Property::instrument);
    instrumentChanged();
}

void MIDIPreviewPlayer::setInstrument(PreviewInstrument instrument)
{
    // Written before the equality check, so choosing the piano that was only a fallback still
    // leaves a stored value.
    if (m_defaults)
        m_defaults->setValue(QLatin1String(kInstrumentKey), rawValue(instrument));
    if (instrument == m_instrument)
        return;
    m_instrument = instrument;
    Q_EMIT propertyChanged(Property::instrument);
    instrumentChanged();
}

void MIDIPreviewPlayer::setMeteringEnabled(bool enabled)
{
    if (enabled == m_meteringEnabled)
        return;
    m_meteringEnabled = enabled;
    Q_EMIT propertyChanged(Property::meteringEnabled);
    meteringChanged();
}

void MIDIPreviewPlayer::setPlayheadTick(int64_t tick)
{
    if (tick == m_playheadTick)
        return;
    m_playheadTick = tick;
    Q_EMIT propertyChanged(Property::playheadTick);
}

void MIDIPreviewPlayer::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT propertyChanged(Property::isPlaying);
}

void MIDIPreviewPlayer::setMeterPeak(Peaks peaks)
{
    if (peaks == m_meterPeak)
        return;
    m_meterPeak = peaks;
    Q_EMIT propertyChanged(Property::meterPeak);
}

} // namespace orvel
