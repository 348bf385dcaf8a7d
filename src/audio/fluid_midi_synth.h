#pragma once

#include "audio/midi_synth.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace orvel {

// A FluidSynth synthesiser with a General MIDI SoundFont, one stereo group
// per MIDI channel, no reverb or chorus (the mix is ours), and its
// thread-safe API off: after set-up only the render thread calls it.
class FluidMIDISynth final : public MIDISynth {
  public:
    struct Program {
        int bank = 0;
        int program = 0;
        friend bool operator==(const Program &, const Program &) = default;
    };

    // The folder Debian's SoundFont packages install into.
    static constexpr const char *kSoundFontFolder = "/usr/share/sounds/sf2";

    // default-GM.sf2, then TimGM6mb.sf2, then the first other .sf2 by name;
    // none when the folder holds no SoundFont.
    static std::optional<QString> findSoundFont(const QString &folder = QLatin1String(kSoundFontFolder));

    // `groups` channels, each its own group (FluidSynth counts channels in
    // sixteens; the extra ones are never played). Without a SoundFont the
    // synth is silent. None when FluidSynth cannot make a synthesiser.
    static std::unique_ptr<FluidMIDISynth> create(int groups, const std::optional<QString> &soundFont,
                                                  double sampleRate);
    ~FluidMIDISynth() override;

    bool hasSoundFont() const { return m_soundFontId >= 0; }
    // The program a channel was last given (tests read what FluidSynth holds).
    std::optional<Program> programOf(int channel) const;

    int groupCount() const override { return m_groups; }
    void setSampleRate(double rate) override;
    void noteOn(int channel, int key, int velocity) override;
    void noteOff(int channel, int key) override;
    void allNotesOff() override;
    void selectProgram(int channel, int bank, int program) override;
    void render(int frames, float **buffers) override;
    bool isSounding() const override;

  private:
    FluidMIDISynth(int groups, std::optional<QString> soundFont);
    bool build(double sampleRate);
    void release();

    int m_groups;
    std::optional<QString> m_soundFontPath;
    _fluid_hashtable_t *m_settings = nullptr;
    _fluid_synth_t *m_synth = nullptr;
    int m_soundFontId = -1;
    double m_sampleRate = 0.0;
    // What each channel was given, to carry over a rebuild at a new rate.
    std::vector<std::optional<Program>> m_programs;
};

} // namespace orvel
