/*
 * Checks the manager's held-key bookkeeping, its handling of sources that come and go, the text
 * form of its modes and the reading of port names. The fixture tests use a fake manager: note
 * events are handed in directly, come out through the onNoteOn and onNoteOff callbacks, and an
 * edited source list takes effect at refreshSources. The last test drives the RtMidi manager from
 * a virtual port of the same process, waiting on the event loop for notes and for the unplugging.
 */
#include "audio/midi_input_manager.h"
#include "audio/rt_midi_input_manager.h"

#include "app/fake_audio_devices.h"

#include <RtMidi.h>

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::FakeMIDIInputManager;
using Source = MIDIInputManager::Source;

// Records what the manager passes on, so tests can compare the order and number of calls as well
// as the final held set.
class MIDIInputManagerTest : public ::testing::Test {
  protected:
    MIDIInputManagerTest()
    {
        manager.onNoteOn = [this](int pitch, int velocity) { ons.append({pitch, velocity}); };
        manager.onNoteOff = [this](int pitch) { offs.append(pitch); };
    }

    FakeMIDIInputManager manager;
    QList<std::pair<int, int>> ons;
    QList<int> offs;
};

TEST_F(MIDIInputManagerTest, HeldKeysAndTheLastPitch)
{
    QList<MIDIInputManager::Property> changes;
    QObject::connect(&manager, &MIDIInputManager::propertyChanged,
                     [&](MIDIInputManager::Property p) { changes.append(p); });
    manager.handleNoteOn(60, 100);
    EXPECT_EQ(manager.heldPitches(), QSet<int>{60});
    EXPECT_EQ(manager.lastInputPitch(), 60);
    EXPECT_EQ(ons, (QList<std::pair<int, int>>{{60, 100}}));
    manager.handleNoteOn(60, 0);
    EXPECT_TRUE(manager.heldPitches().isEmpty()) << "velocity 0 is a note-off";
    EXPECT_EQ(offs, QList<int>{60});
    manager.handleNoteOff(61);
    EXPECT_EQ(offs, (QList<int>{60, 61})) << "passed on for a key that was not held";
    EXPECT_EQ(manager.lastInputPitch(), 60) << "never cleared";
    // A first press reports the held set, then the last pitch; the release reports the held set
    // alone. The note-off for 61 adds no entry, because it changed neither property although it
    // was passed on.
    EXPECT_EQ(changes, (QList<MIDIInputManager::Property>{MIDIInputManager::Property::heldPitches,
                                                           MIDIInputManager::Property::lastInputPitch,
                                                           MIDIInputManager::Property::heldPitches}));

    // Every mode keeps the keys, off included; the mode alone changes nothing else.
    manager.setMode(MIDIInputManager::Mode::off);
    manager.handleNoteOn(64, 90);
    EXPECT_EQ(manager.heldPitches(), QSet<int>{64});
    manager.setMode(MIDIInputManager::Mode::stepInput);
    EXPECT_EQ(manager.heldPitches(), QSet<int>{64});
}

TEST_F(MIDIInputManagerTest, AVanishedSourceReleasesItsKeysLowestFirst)
{
    // The references have the client << 8 | port form that SourcesFromPortNames checks: 0x1400 is
    // client 20, port 0.
    manager.systemSources = {{0x1400, QStringLiteral("Keys")}, {0x1500, QStringLiteral("Pads")}};
    manager.refreshSources();
    manager.connect(0x1400);
    ASSERT_EQ(manager.connectedSourceRef(), 0x1400u);
    manager.handleNoteOn(64, 100);
    manager.handleNoteOn(60, 100);
    manager.systemSources.removeFirst();
    // The refresh finds the connected source gone, passes on a note-off for each held key and
    // drops the connection. 64 was pressed before 60, so the expected {60, 64} shows pitch order,
    // not press order.
    manager.refreshSources();
    EXPECT_EQ(offs, (QList<int>{60, 64}));
    EXPECT_TRUE(manager.heldPitches().isEmpty());
    EXPECT_FALSE(manager.connectedSourceRef());

    // Emptied so that the releases above don't count against the disconnect, which must add none.
    offs.clear();
    manager.connect(0x1500);
    manager.handleNoteOn(64, 100);
    manager.handleNoteOn(60, 100);
    manager.disconnect();
    EXPECT_TRUE(offs.isEmpty()) << "a disconnect passes on no note-offs";
    EXPECT_TRUE(manager.heldPitches().isEmpty());
    EXPECT_FALSE(manager.connectedSourceRef());

    manager.connect(0x1500);
    manager.handleNoteOn(62, 100);
    // The reference is the one already connected, so the held 62 is forgotten even when the source
    // doesn't change.
    manager.connect(0x1500);
    EXPECT_TRUE(manager.heldPitches().isEmpty()) << "connecting again empties the held keys";
    EXPECT_EQ(manager.connectedSourceRef(), 0x1500u);
}

TEST(MIDIInputModeTest, RawValues)
{
    const std::pair<MIDIInputManager::Mode, const char *> table[] = {
        {MIDIInputManager::Mode::off, "off"},
        {MIDIInputManager::Mode::preview, "preview"},
        {MIDIInputManager::Mode::stepInput, "step-input"},
        {MIDIInputManager::Mode::realtimeRecord, "realtime-record"},
    };
    for (const auto &[mode, raw] : table) {
        EXPECT_EQ(MIDIInputManager::rawValue(mode), QLatin1String(raw));
        EXPECT_EQ(MIDIInputManager::modeFromRaw(QString::fromLatin1(raw)), mode);
    }
    // The raw form has a hyphen; the enumerator's own spelling is not accepted and yields no mode.
    EXPECT_FALSE(MIDIInputManager::modeFromRaw(u"stepInput"));
}

// A trailing "client:port" is cut from the name and becomes the reference, client << 8 | port, so
// 24:1 gives 0x1801 whatever the index. Without an address the reference is the index with the top
// bit set: index 2 gives 0x80000002. A name left empty, or as a lone colon, is replaced by "MIDI
// Source" and the index.
TEST(RtMidiInputManagerTest, SourcesFromPortNames)
{
    struct Case {
        std::string portName;
        unsigned index;
        Source expected;
    };
    const Case cases[] = {
        {"Midi Through:Midi Through Port-0 14:0", 0, {14u << 8, QStringLiteral("Midi Through:Midi Through Port-0")}},
        {"USB Keys:USB Keys MIDI 1 24:1", 1, {24u << 8 | 1, QStringLiteral("USB Keys:USB Keys MIDI 1")}},
        {" 20:0", 3, {20u << 8, QStringLiteral("MIDI Source 3")}},
        {": 21:0", 4, {21u << 8, QStringLiteral("MIDI Source 4")}},
        {"", 2, {0x80000002u, QStringLiteral("MIDI Source 2")}},
        {"No address", 5, {0x80000005u, QStringLiteral("No address")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtMidiInputManager::sourceFromPortName(c.portName, c.index), c.expected) << c.portName;
}

// Runs the event loop until `done` or thirty seconds have passed.
void waitFor(const std::function<bool()> &done)
{
    (void)QTest::qWaitFor(done, 30'000);
}

// Needs the ALSA sequencer: a virtual keyboard of this process plays into
// the manager through the sequencer, then goes away.
TEST(RtMidiInputManagerTest, VirtualKeyboardThroughTheSequencer)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq")))
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) here";
    RtMidiInputManager manager;
    ASSERT_TRUE(manager.hasClient());
    QList<int> offs;
    manager.onNoteOff = [&](int pitch) { offs.append(pitch); };

    // The ALSA interface is named outright so that the keyboard appears in the sequencer the
    // manager reads. The client name given here is the prefix searched for below.
    auto keyboard = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Orvel Test Keyboard");
    keyboard->openVirtualPort("Keys");
    // Must follow openVirtualPort, or the new port would not be in the list.
    manager.refreshSources();
    std::optional<Source> found;
    for (const Source &source : manager.availableSources()) {
        if (source.displayName.startsWith(QStringLiteral("Orvel Test Keyboard")))
            found = source;
    }
    ASSERT_TRUE(found) << "virtual ports are listed";
    manager.connect(found->endpointRef);
    ASSERT_EQ(manager.connectedSourceRef(), found->endpointRef);

    std::vector<unsigned char> on = {0x90, 60, 100};
    keyboard->sendMessage(&on);
    std::vector<unsigned char> second = {0x90, 64, 90};
    keyboard->sendMessage(&second);
    // waitFor discards its result, so a timeout shows up in the checks that follow, with the
    // actual values.
    waitFor([&] { return manager.heldPitches() == QSet<int>{60, 64}; });
    EXPECT_EQ(manager.heldPitches(), (QSet<int>{60, 64}));
    EXPECT_EQ(manager.lastInputPitch(), 64);

    // Destroying the output closes its client, which takes the port away. The test calls no
    // refreshSources here: the manager has to notice by itself while the event loop runs.
    keyboard.reset();
    waitFor([&] { return !manager.connectedSourceRef(); }); // the next refresh, within a second
    EXPECT_FALSE(manager.connectedSourceRef());
    EXPECT_EQ(offs, (QList<int>{60, 64})) << "unplugged: note-offs for the held keys";
}

} // namespace
} // namespace orvel
