#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// Notes from one MIDI keyboard at a time, one manager per application, owned
// by the application state. Main thread only: both callbacks arrive on it,
// and a note-on with velocity 0 arrives as a note-off. Observed fields
// announce a change through propertyChanged, and only a real change.
//
// In every mode, off included, the manager keeps heldPitches and
// lastInputPitch; what a note does beyond that is the owner's callbacks'
// business, by mode.
class MIDIInputManager : public QObject {
    Q_OBJECT

  public:
    enum class Mode { off, preview, stepInput, realtimeRecord };
    static constexpr std::array<Mode, 4> kModes = {Mode::off, Mode::preview, Mode::stepInput,
                                                   Mode::realtimeRecord};
    // "off", "preview", "step-input", "realtime-record".
    static QString rawValue(Mode mode);
    static std::optional<Mode> modeFromRaw(QStringView raw);

    // One MIDI source as listed; the endpoint reference is its identity.
    struct Source {
        uint32_t endpointRef = 0;
        QString displayName;
        friend bool operator==(const Source &, const Source &) = default;
    };

    enum class Property { mode, availableSources, connectedSourceRef, lastInputPitch, heldPitches };

    explicit MIDIInputManager(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Only stores the mode; the connection and the held keys stay.
    void setMode(Mode mode);
    // The sources in the system's order at the last refresh.
    const QList<Source> &availableSources() const { return m_sources; }
    std::optional<uint32_t> connectedSourceRef() const { return m_connected; }
    // The pitch of the last note-on with a velocity of 1 or more; never cleared.
    std::optional<int> lastInputPitch() const { return m_lastInputPitch; }
    // Keys whose note-on has arrived and whose note-off has not.
    const QSet<int> &heldPitches() const { return m_held; }

    // Lists the sources again; a connected source that is gone is dropped,
    // with a note-off for each key still held, lowest first.
    virtual void refreshSources() = 0;
    // Connects that source, replacing any connection (held keys are emptied);
    // a refusal leaves nothing connected, without a message.
    virtual void connect(uint32_t endpointRef) = 0;
    // Disconnects the current source, if any, and empties the held keys
    // without passing on note-offs for them.
    virtual void disconnect() = 0;

    std::function<void(int pitch, int velocity)> onNoteOn;
    std::function<void(int pitch)> onNoteOff;

    // Main thread: a received note. A velocity below 1 is a note-off.
    void handleNoteOn(int pitch, int velocity);
    // Main thread: also for a pitch that was not held.
    void handleNoteOff(int pitch);

  Q_SIGNALS:
    void propertyChanged(orvel::MIDIInputManager::Property property);

  protected:
    // Stores the list, then drops a connected source that is no longer in it.
    void setAvailableSources(QList<Source> sources);
    void setConnectedSourceRef(std::optional<uint32_t> endpointRef);
    // Empties the held keys without note-offs.
    void clearHeldPitches();
    // The connected source has vanished: a note-off for each held key in
    // ascending order, then nothing is connected. The port is not told.
    void dropVanishedSource();

  private:
    Mode m_mode = Mode::off;
    QList<Source> m_sources;
    std::optional<uint32_t> m_connected;
    std::optional<int> m_lastInputPitch;
    QSet<int> m_held;
};

} // namespace orvel
