/*
 * Plays a MIDI synth as one part of the output. Callers only push commands into a queue or store
 * gains in atomics; render() empties the queue, ends the timed notes that are due, has the synth
 * fill a left and a right buffer per group, and sums these by gain into an interleaved chunk that
 * is added to the output. The list of pending note-offs is unordered and is reached only through
 * render(), so it needs no lock.
 */
#include "audio/synth_source.h"

#include "audio/midi_synth.h"

#include <algorithm>

namespace orvel {

// The synth must not be null: its group count is read here and sizes the rest. That relies on
// m_synth being declared before m_groups, and both before the buffers. With 16 groups there are 32
// gains and 32 * 64 = 2048 group samples.
SynthSource::SynthSource(std::unique_ptr<MIDISynth> synth)
    : m_synth(std::move(synth)), m_groups(m_synth->groupCount()),
      m_gains(new std::atomic<float>[static_cast<size_t>(m_groups) * 2]),
      m_groupSamples(static_cast<size_t>(m_groups) * 2 * kChunkFrames),
      m_groupBuffers(static_cast<size_t>(m_groups) * 2), m_mix(2 * kChunkFrames)
{
    for (int i = 0; i < m_groups * 2; ++i)
        m_gains[i].store(1.0f, std::memory_order_relaxed);
    // Buffer 2 * g is a group's left side and 2 * g + 1 its right. The pointers lead into
    // m_groupSamples, which must therefore never be resized.
    for (size_t i = 0; i < m_groupBuffers.size(); ++i)
        m_groupBuffers[i] = m_groupSamples.data() + i * kChunkFrames;
}

// Defined here because unique_ptr needs the complete MIDISynth to delete it, and the header only
// declares the class.
SynthSource::~SynthSource() = default;

bool SynthSource::send(const Command &command)
{
    return m_commands.push(command);
}

bool SynthSource::playNote(int channel, int key, int velocity, double seconds)
{
    Command command;
    command.kind = Command::Kind::timedNote;
    // Values are held to their range before the narrowing cast, which would otherwise wrap: key
    // 300 would become 44 instead of 127.
    command.channel = static_cast<uint8_t>(std::clamp(channel, 0, 255));
    command.key = static_cast<uint8_t>(std::clamp(key, 0, 127));
    // At least 1, because MIDI reads a note-on of velocity 0 as a note-off.
    command.velocity = static_cast<uint8_t>(std::clamp(velocity, 1, 127));
    // A negative length or NaN fails the comparison and gives 0; anything longer than an hour is
    // cut to 3600.
    command.seconds = static_cast<float>(seconds > 0.0 ? std::min(seconds, 3600.0) : 0.0);
    return send(command);
}

bool SynthSource::allNotesOff()
{
    Command command;
    command.kind = Command::Kind::allNotesOff;
    return send(command);
}

bool SynthSource::selectProgram(int channel, int bank, int program)
{
    Command command;
    command.kind = Command::Kind::selectProgram;
    command.channel = static_cast<uint8_t>(std::clamp(channel, 0, 255));
    command.bank = static_cast<int16_t>(std::clamp(bank, 0, 128));
    command.program = static_cast<int16_t>(std::clamp(program, 0, 127));
    return send(command);
}

void SynthSource::setGroupGains(int group, float left, float right)
{
    if (group < 0 || group >= m_groups)
        return;
    // The two stores are separate, so one chunk may be mixed with the new left gain and the old
    // right one.
    m_gains[2 * group].store(left, std::memory_order_relaxed);
    m_gains[2 * group + 1].store(right, std::memory_order_relaxed);
}

float SynthSource::groupGain(int group, int side) const
{
    if (group < 0 || group >= m_groups || side < 0 || side > 1)
        return 0.0f;
    return m_gains[2 * group + side].load(std::memory_order_relaxed);
}

void SynthSource::prepare(double sampleRate)
{
    m_sampleRate = sampleRate;
    m_synth->setSampleRate(sampleRate);
}

void SynthSource::carryOut(const Command &command, double seconds)
{
    switch (command.kind) {
    case Command::Kind::noteOn:
        m_synth->noteOn(command.channel, command.key, command.velocity);
        break;
    case Command::Kind::noteOff:
        m_synth->noteOff(command.channel, command.key);
        break;
    case Command::Kind::timedNote:
        m_synth->noteOn(command.channel, command.key, command.velocity);
        // The length counts from the start of the chunk that takes the command: 0.5 s taken at 2.0
        // s ends at 2.5 s.
        addNoteOff(seconds + command.seconds, command.channel, command.key);
        break;
    case Command::Kind::allNotesOff:
        m_synth->allNotesOff();
        // The pending note-offs go too; one left behind would later cut off a new note on the same
        // key.
        m_noteOffCount = 0;
        break;
    case Command::Kind::selectProgram:
        m_synth->selectProgram(command.channel, command.bank, command.program);
        break;
    }
}

void SynthSource::addNoteOff(double at, uint8_t channel, uint8_t key)
{
    if (m_noteOffCount == kMaxPendingNoteOffs) {
        // Full: the note due first ends now to make room.
        const auto first = std::min_element(
            m_noteOffs.begin(), m_noteOffs.begin() + m_noteOffCount,
            [](const PendingNoteOff &a, const PendingNoteOff &b) { return a.at < b.at; });
        m_synth->noteOff(first->channel, first->key);
        *first = m_noteOffs[static_cast<size_t>(--m_noteOffCount)];
    }
    m_noteOffs[static_cast<size_t>(m_noteOffCount++)] = {at, channel, key};
}

void SynthSource::sendDueNoteOffs(double seconds)
{
    int i = 0;
    while (i < m_noteOffCount) {
        if (m_noteOffs[static_cast<size_t>(i)].at <= seconds) {
            m_synth->noteOff(m_noteOffs[static_cast<size_t>(i)].channel,
                             m_noteOffs[static_cast<size_t>(i)].key);
            // The last entry fills the gap and i stays, so that the moved entry is checked as
            // well. At 2.0 s, due times 1.0, 5.0, 1.5 become 1.5, 5.0, then just 5.0.
            m_noteOffs[static_cast<size_t>(i)] = m_noteOffs[static_cast<size_t>(--m_noteOffCount)];
        } else {
            ++i;
        }
    }
}

void SynthSource::render(float *stereo, int frames, double startSeconds)
{
    int done = 0;
    while (done < frames) {
        // A block of 130 frames is rendered as chunks of 64, 64 and 2.
        const int n = std::min(kChunkFrames, frames - done);
        const double seconds = startSeconds + done / m_sampleRate;
        Command command;
        while (m_commands.pop(command))
            carryOut(command, seconds);
        sendDueNoteOffs(seconds);
        beginChunk(seconds);

        std::fill(m_mix.begin(), m_mix.begin() + 2 * n, 0.0f);
        if (!m_synth->isSounding()) {
            // Nothing sounds: the chunk is silence, without asking the synth.
            mixedChunk(m_mix.data(), n);
            done += n;
            continue;
        }
        std::fill(m_groupSamples.begin(), m_groupSamples.end(), 0.0f);
        m_synth->render(n, m_groupBuffers.data());
        for (int g = 0; g < m_groups; ++g) {
            // Gains are read once per chunk, so a change never falls inside one. A group at zero
            // on both sides skips only the mixing; the synth has already rendered it, so its notes
            // move on meanwhile.
            const float left = m_gains[2 * g].load(std::memory_order_relaxed);
            const float right = m_gains[2 * g + 1].load(std::memory_order_relaxed);
            if (left == 0.0f && right == 0.0f)
                continue;
            const float *l = m_groupBuffers[static_cast<size_t>(2 * g)];
            const float *r = m_groupBuffers[static_cast<size_t>(2 * g + 1)];
            for (int i = 0; i < n; ++i) {
                m_mix[static_cast<size_t>(2 * i)] += left * l[i];
                m_mix[static_cast<size_t>(2 * i + 1)] += right * r[i];
            }
        }
        mixedChunk(m_mix.data(), n);
        float *out = stereo + 2 * done;
        for (int i = 0; i < 2 * n; ++i)
            out[i] += m_mix[static_cast<size_t>(i)];
        done += n;
    }
}

} // namespace orvel
