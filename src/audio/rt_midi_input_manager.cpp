/*
 * Lists the input ports on a timer, opens the one asked for and passes its notes to the base
 * class's handlers. A port is found again by the identity computed from its name, because its
 * index can change between two readings of the list. Bytes are parsed inside RtMidi's callback,
 * while the handlers run later from the manager's event loop. A null m_input means the client
 * could not be created, and the methods that use it check for that.
 */
#include "audio/rt_midi_input_manager.h"

#include "base/signal_stack.h"

#include <RtMidi.h>

#include <QPointer>
#include <QRegularExpression>

namespace orvel {
namespace {

// Warnings RtMidi would print to the console, and errors of calls whose
// outcome is read from the port's state, are not worth a line.
void ignoreRtMidiError(RtMidiError::Type, const std::string &, void *) {}

} // namespace

RtMidiInputManager::RtMidiInputManager(QObject *parent) : MIDIInputManager(parent)
{
    try {
        m_input = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
        m_input->setErrorCallback(&ignoreRtMidiError, nullptr);
        m_input->setCallback(&RtMidiInputManager::received, this);
    } catch (const RtMidiError &error) {
        m_input.reset();
        qWarning("[MIDIInputManager] MIDI client could not be created: %s",
                 error.getMessage().c_str());
    }
    refreshSources();
    m_refreshTimer.setInterval(kRefreshMilliseconds);
    // Qualified because this class's own connect() hides QObject's.
    QObject::connect(&m_refreshTimer, &QTimer::timeout, this, &RtMidiInputManager::refreshSources);
    if (m_input)
        m_refreshTimer.start();
}

RtMidiInputManager::~RtMidiInputManager()
{
    m_refreshTimer.stop();
    // Closing joins RtMidi's thread: no callback runs after this.
    m_input.reset();
}

MIDIInputManager::Source RtMidiInputManager::sourceFromPortName(const std::string &portName,
                                                                unsigned index)
{
    // The greedy first group runs to the last space before the address, so colons and digits in
    // the name do no harm: "Keys:Keys MIDI 1 20:0" gives "Keys:Keys MIDI 1", client 20 and port 0,
    // packed as 20 << 8 | 0 = 5120.
    static const QRegularExpression address(QStringLiteral("^(.*\\s)?(\\d+):(\\d+)$"));
    const QString name = QString::fromStdString(portName).trimmed();
    Source source;
    // A packed address needs at most 24 bits, so the top bit keeps this fallback apart from all of
    // them.
    source.endpointRef = 0x80000000u | index;
    source.displayName = name;
    const QRegularExpressionMatch match = address.match(name);
    if (match.hasMatch()) {
        bool clientOk = false;
        bool portOk = false;
        const uint client = match.captured(2).toUInt(&clientOk);
        const uint port = match.captured(3).toUInt(&portOk);
        // A port above 0xFF would spill into the client's bits: 20:256 would pack to the same
        // number as 21:0.
        if (clientOk && portOk && client <= 0xFFFF && port <= 0xFF) {
            source.endpointRef = client << 8 | port;
            // RtMidi joins the client's and the port's names with a colon.
            source.displayName = match.captured(1).trimmed();
            // When both names are empty only the joining colon is left, which counts as no name.
            if (source.displayName == QLatin1String(":"))
                source.displayName.clear();
        }
    }
    if (source.displayName.isEmpty())
        source.displayName = QStringLiteral("MIDI Source %1").arg(index);
    return source;
}

void RtMidiInputManager::refreshSources()
{
    QList<Source> sources;
    if (m_input) {
        const unsigned count = m_input->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            sources.append(sourceFromPortName(m_input->getPortName(i), i));
    }
    // Read before the new list is set, since the check below looks for a connection that setting
    // the list has ended.
    const std::optional<uint32_t> before = connectedSourceRef();
    setAvailableSources(std::move(sources));
    // The source has gone: its subscription went with it.
    if (before && !connectedSourceRef())
        closePort();
}

void RtMidiInputManager::closePort()
{
    if (m_input && m_input->isPortOpen())
        m_input->closePort();
}

void RtMidiInputManager::connect(uint32_t endpointRef)
{
    disconnect();
    // disconnect() closes the port only while a source is marked as connected; this closes one
    // left open without that mark.
    closePort();
    if (!m_input)
        return;
    const unsigned count = m_input->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (sourceFromPortName(m_input->getPortName(i), i).endpointRef != endpointRef)
            continue;
        m_input->openPort(i, kPortName);
        // Errors are swallowed by the callback set in the constructor, so only an open port proves
        // success; otherwise no source is marked as connected.
        if (m_input->isPortOpen())
            setConnectedSourceRef(endpointRef);
        return;
    }
}

void RtMidiInputManager::disconnect()
{
    if (connectedSourceRef()) {
        closePort();
        setConnectedSourceRef(std::nullopt);
    }
    // A key held while the port closes can no longer deliver its note-off, so the held pitches are
    // cleared here, even when no source was connected.
    clearHeldPitches();
}

void RtMidiInputManager::received(double, std::vector<unsigned char> *message, void *user)
{
    SignalStack::ensureForThisThread();
    auto *self = static_cast<RtMidiInputManager *>(user);
    if (!message || message->empty())
        return;
    // Each note is copied into its queued call, which runs after this callback has returned and
    // the message may be gone.
    for (const MIDIByteParser::Note &note : self->m_parser.parse(message->data(), message->size())) {
        // Posted to the manager: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            self,
            [self, note] {
                if (note.isNoteOn)
                    self->handleNoteOn(note.pitch, note.velocity);
                else
                    self->handleNoteOff(note.pitch);
            },
            Qt::QueuedConnection);
    }
}

} // namespace orvel
