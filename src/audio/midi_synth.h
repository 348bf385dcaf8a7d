#pragma once

namespace orvel {

// What the render thread asks of a General MIDI synthesiser: notes, program
// choice and the rendering of its stereo groups. FluidMIDISynth is the real
// one; tests record the calls. Every call but setSampleRate() comes from the
// render thread only.
class MIDISynth {
  public:
    virtual ~MIDISynth() = default;

    // The stereo groups render() writes; channel c sounds in group c.
    virtual int groupCount() const = 0;
    // Main thread, while nothing renders.
    virtual void setSampleRate(double rate) = 0;

    virtual void noteOn(int channel, int key, int velocity) = 0;
    virtual void noteOff(int channel, int key) = 0;
    // Every note of every channel.
    virtual void allNotesOff() = 0;
    // Bank 128 is the percussion kit; any other bank plays melodically, also
    // on channel 9.
    virtual void selectProgram(int channel, int bank, int program) = 0;
    // Adds `frames` frames of every group to the planar buffers: buffers[2g]
    // is group g's left, buffers[2g + 1] its right.
    virtual void render(int frames, float **buffers) = 0;
    // False only when rendering would add nothing (no voice sounds, not even
    // a release), so the render may be skipped.
    virtual bool isSounding() const { return true; }
};

} // namespace orvel
