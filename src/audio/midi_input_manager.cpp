/*
 * Tracks the held keys of one MIDI source and passes its notes to two callbacks. The note handlers
 * update the held set and emit their signals before calling out, so a callback already reads the
 * new state. A refreshed list enters through setAvailableSources(), which releases the held keys
 * once the connected source is no longer listed.
 */
#include "audio/midi_input_manager.h"

#include <algorithm>

namespace orvel {

QString MIDIInputManager::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::off:
        return QStringLiteral("off");
    case Mode::preview:
        return QStringLiteral("preview");
    case Mode::stepInput:
        return QStringLiteral("step-input");
    case Mode::realtimeRecord:
        return QStringLiteral("realtime-record");
    }
    return QStringLiteral("off");
}

std::optional<MIDIInputManager::Mode> MIDIInputManager::modeFromRaw(QStringView raw)
{
    // Searches through rawValue(), so both directions share one spelling; a mode left out of
    // kModes would never be found. The match is case-sensitive.
    for (Mode mode : kModes) {
        if (raw == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

MIDIInputManager::MIDIInputManager(QObject *parent) : QObject(parent) {}

void MIDIInputManager::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT propertyChanged(Property::mode);
}

void MIDIInputManager::handleNoteOn(int pitch, int velocity)
{
    if (velocity < 1) {
        handleNoteOff(pitch);
        return;
    }
    // A repeated note-on for a held key changes nothing here and emits no signal, yet onNoteOn
    // still runs for it below.
    if (!m_held.contains(pitch)) {
        m_held.insert(pitch);
        Q_EMIT propertyChanged(Property::heldPitches);
    }
    if (m_lastInputPitch != pitch) {
        m_lastInputPitch = pitch;
        Q_EMIT propertyChanged(Property::lastInputPitch);
    }
    if (onNoteOn)
        onNoteOn(pitch, velocity);
}

void MIDIInputManager::handleNoteOff(int pitch)
{
    if (m_held.remove(pitch))
        Q_EMIT propertyChanged(Property::heldPitches);
    if (onNoteOff)
        onNoteOff(pitch);
}

void MIDIInputManager::setAvailableSources(QList<Source> sources)
{
    if (sources != m_sources) {
        m_sources = std::move(sources);
        Q_EMIT propertyChanged(Property::availableSources);
    }
    if (!m_connected)
        return;
    const bool listed = std::any_of(m_sources.cbegin(), m_sources.cend(), [&](const Source &s) {
        return s.endpointRef == *m_connected;
    });
    if (!listed)
        dropVanishedSource();
}

void MIDIInputManager::setConnectedSourceRef(std::optional<uint32_t> endpointRef)
{
    if (endpointRef == m_connected)
        return;
    m_connected = endpointRef;
    Q_EMIT propertyChanged(Property::connectedSourceRef);
}

void MIDIInputManager::clearHeldPitches()
{
    if (m_held.isEmpty())
        return;
    m_held.clear();
    Q_EMIT propertyChanged(Property::heldPitches);
}

void MIDIInputManager::dropVanishedSource()
{
    // Works on a copy because a callback may change m_held during the loop, and sorts it because a
    // QSet has no order of its own.
    QList<int> pitches(m_held.cbegin(), m_held.cend());
    std::sort(pitches.begin(), pitches.end());
    for (int pitch : pitches) {
        // A callback may have emptied the set meanwhile.
        if (!m_held.remove(pitch))
            continue;
        Q_EMIT propertyChanged(Property::heldPitches);
        if (onNoteOff)
            onNoteOff(pitch);
    }
    // Comes last, so the note-offs above go out before the connection is cleared.
    setConnectedSourceRef(std::nullopt);
}

} // namespace orvel
