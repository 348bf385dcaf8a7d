#pragma once

#include "audio/midi_byte_parser.h"
#include "audio/midi_input_manager.h"

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class RtMidiIn;

namespace orvel {

// MIDI input through RtMidi on the ALSA sequencer: the client "Orvel MIDI
// Client" with the input port "Orvel Input". A source's identity is its ALSA
// address, client << 8 | port, read from the trailing "client:port" of
// RtMidi's port name; virtual ports are listed like any other. RtMidi has no
// change notification, so the port list is read again every second.
//
// Received messages are parsed on RtMidi's thread as they arrive; only the
// notes cross to the main thread, queued, in the order the bytes came.
// Without a sequencer (no /dev/snd/seq) the manager logs why, lists nothing
// and receives nothing.
class RtMidiInputManager final : public MIDIInputManager {
    Q_OBJECT

  public:
    static constexpr const char *kClientName = "Orvel MIDI Client";
    static constexpr const char *kPortName = "Orvel Input";
    static constexpr int kRefreshMilliseconds = 1000;

    explicit RtMidiInputManager(QObject *parent = nullptr);
    ~RtMidiInputManager() override;

    void refreshSources() override;
    void connect(uint32_t endpointRef) override;
    void disconnect() override;

    bool hasClient() const { return m_input != nullptr; }

    // RtMidi's port name "<client>:<port name> <client>:<port>" as a source:
    // the address packed as the identity, the name before it shown. A name
    // without an address is identified by its index with the top bit set;
    // an empty name is shown as "MIDI Source <index>".
    static Source sourceFromPortName(const std::string &portName, unsigned index);

  private:
    static void received(double timeStamp, std::vector<unsigned char> *message, void *user);
    void closePort();

    std::unique_ptr<RtMidiIn> m_input;
    // RtMidi's thread only, once the client runs.
    MIDIByteParser m_parser;
    QTimer m_refreshTimer;
};

} // namespace orvel
