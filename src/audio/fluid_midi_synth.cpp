#include "audio/fluid_midi_synth.h"

#include <fluidsynth.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <mutex>

namespace orvel {
namespace {

// FluidSynth's own level; with no reverb or chorus a single key of the
// piano peaks around a quarter of full scale.
constexpr double kSynthGain = 0.4;

void logFluidError(int, const char *message, void *)
{
    qWarning("[FluidSynth] %s", message);
}

// FluidSynth writes its warnings to the console by default; only errors are
// worth a log line here.
void quietFluidLogging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, logFluidError, nullptr);
        fluid_set_log_function(FLUID_ERR, logFluidError, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

} // namespace

std::optional<QString> FluidMIDISynth::findSoundFont(const QString &folder)
{
    const QDir dir(folder);
    for (const char *preferred : {"default-GM.sf2", "TimGM6mb.sf2"}) {
        const QString path = dir.filePath(QLatin1String(preferred));
        if (QFileInfo(path).isFile())
            return path;
    }
    const QStringList others =
        dir.entryList({QStringLiteral("*.sf2")}, QDir::Files | QDir::Readable, QDir::Name);
    if (others.isEmpty())
        return std::nullopt;
    return dir.filePath(others.first());
}

std::unique_ptr<FluidMIDISynth> FluidMIDISynth::create(int groups,
                                                       const std::optional<QString> &soundFont,
                                                       double sampleRate)
{
    quietFluidLogging();
    // Synths are made on the window's thread and on workers (the preview's
    // is made ahead); FluidSynth's own first-use set-up is not guarded
    // against two at once.
    static std::mutex making;
    const std::lock_guard<std::mutex> lock(making);
    std::unique_ptr<FluidMIDISynth> synth(new FluidMIDISynth(groups, soundFont));
    if (!synth->build(sampleRate))
        return nullptr;
    return synth;
}

FluidMIDISynth::FluidMIDISynth(int groups, std::optional<QString> soundFont)
    : m_groups(std::max(groups, 1)), m_soundFontPath(std::move(soundFont)),
      m_programs(static_cast<size_t>(m_groups))
{
}

FluidMIDISynth::~FluidMIDISynth()
{
    release();
}

void FluidMIDISynth::release()
{
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_soundFontId = -1;
}

bool FluidMIDISynth::build(double sampleRate)
{
    release();
    m_settings = new_fluid_settings();
    if (!m_settings)
        return false;
    // Channels come in sixteens; each played channel gets a group of its own.
    const int channels = (m_groups + 15) / 16 * 16;
    fluid_settings_setint(m_settings, "synth.midi-channels", channels);
    fluid_settings_setint(m_settings, "synth.audio-groups", m_groups);
    fluid_settings_setint(m_settings, "synth.audio-channels", m_groups);
    fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(m_settings, "synth.reverb.active", 0);
    fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    fluid_settings_setnum(m_settings, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(m_settings, "synth.gain", kSynthGain);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        release();
        return false;
    }
    m_sampleRate = sampleRate;
    if (m_soundFontPath) {
        const int id = fluid_synth_sfload(m_synth, QFile::encodeName(*m_soundFontPath).constData(), 0);
        if (id != FLUID_FAILED)
            m_soundFontId = id;
    }
    for (int channel = 0; channel < m_groups; ++channel) {
        if (const std::optional<Program> program = m_programs[static_cast<size_t>(channel)])
            selectProgram(channel, program->bank, program->program);
    }
    return true;
}

std::optional<FluidMIDISynth::Program> FluidMIDISynth::programOf(int channel) const
{
    if (!m_synth || m_soundFontId < 0)
        return std::nullopt;
    int soundFont = 0;
    int bank = 0;
    int program = 0;
    if (fluid_synth_get_program(m_synth, channel, &soundFont, &bank, &program) != FLUID_OK)
        return std::nullopt;
    return Program{bank, program};
}

void FluidMIDISynth::setSampleRate(double rate)
{
    if (rate != m_sampleRate)
        build(rate);
}

void FluidMIDISynth::noteOn(int channel, int key, int velocity)
{
    if (m_synth)
        fluid_synth_noteon(m_synth, channel, key, velocity);
}

void FluidMIDISynth::noteOff(int channel, int key)
{
    if (m_synth)
        fluid_synth_noteoff(m_synth, channel, key);
}

void FluidMIDISynth::allNotesOff()
{
    if (m_synth)
        fluid_synth_all_notes_off(m_synth, -1);
}

void FluidMIDISynth::selectProgram(int channel, int bank, int program)
{
    if (channel < 0 || channel >= m_groups)
        return;
    m_programs[static_cast<size_t>(channel)] = Program{bank, program};
    if (!m_synth || m_soundFontId < 0)
        return;
    // FluidSynth makes every tenth channel a drum channel by default, which
    // would play a track's slot as percussion.
    fluid_synth_set_channel_type(m_synth, channel,
                                 bank == 128 ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    fluid_synth_program_select(m_synth, channel, m_soundFontId, bank, program);
}

bool FluidMIDISynth::isSounding() const
{
    return m_synth && fluid_synth_get_active_voice_count(m_synth) > 0;
}

void FluidMIDISynth::render(int frames, float **buffers)
{
    if (m_synth)
        fluid_synth_process(m_synth, frames, 0, nullptr, 2 * m_groups, buffers);
}

} // namespace orvel
