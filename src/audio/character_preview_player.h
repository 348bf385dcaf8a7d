#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvel {

class AudioEngine;
class PreviewBufferSource;

// Plays one short sound file at a time (a voice's audition) as one more
// source of the application's single output, for the voice cards and the
// track arrangement's audition buttons. There is one shared player, so
// starting any preview ends the one that plays.
//
// Every sound that started ends exactly once and then runs its end action:
// when it plays to its end (noticed on the main thread), when stop() is
// called, or when another play replaces it (before that play returns).
// Main thread only.
class CharacterPreviewPlayer : public QObject {
    Q_OBJECT

  public:
    using EndAction = std::function<void()>;

    static constexpr int kEndCheckMilliseconds = 20;

    // The player on the application's output (setSharedEngine); without one,
    // on an engine of its own.
    static CharacterPreviewPlayer &shared();
    // The output the shared player joins; set once at start-up, before the
    // first use of shared().
    static void setSharedEngine(std::shared_ptr<AudioEngine> engine);

    explicit CharacterPreviewPlayer(std::shared_ptr<AudioEngine> engine, QObject *parent = nullptr);
    ~CharacterPreviewPlayer() override;

    // Ends the sound that plays, then starts `path`. False, with nothing
    // sounding and `onFinish` never run, when the file cannot be read.
    bool play(const QString &path, EndAction onFinish);
    // Ends the sound that plays, if any.
    void stop();
    bool isPlaying() const { return m_source != nullptr; }

  private:
    void checkEnd();
    void release();

    std::shared_ptr<AudioEngine> m_engine;
    std::unique_ptr<PreviewBufferSource> m_source;
    EndAction m_onFinish;
    QTimer m_endCheck;
};

} // namespace orvel
