#pragma once

namespace orvel {

// One producer of sound summed into the application's single output (the
// preview synth, the metronome, the take player, the voice preview). The
// render thread calls render(); everything a source shares with the main
// thread goes through atomics and lock-free queues.
class AudioSource {
  public:
    virtual ~AudioSource() = default;

    // Main thread, while no render thread uses the source: the rate of the
    // renders that follow (before the first, and when the output changes).
    virtual void prepare(double sampleRate) = 0;

    // Render thread: adds `frames` frames (at most AudioGraph::kMaxBlockFrames)
    // of interleaved stereo into `stereo`; `startSeconds` is the output's
    // clock at the first of them. No locks, no allocation, no model types.
    virtual void render(float *stereo, int frames, double startSeconds) = 0;
};

} // namespace orvel
