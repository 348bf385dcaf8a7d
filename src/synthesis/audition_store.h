#pragma once

#include "synthesis/neutrino_config.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

// The auditions of the NEUTRINO voices: NEUTRINO sings a fixed two-bar
// phrase with a voice, and the result is kept as a WAV in a cache so every
// later preview of that voice plays at once. The store runs those
// syntheses (directly for one voice, or one voice at a time through a queue
// prepared for a whole voice list), keeps a state per voice for the views,
// and owns the cache files. Main thread only; what a run sang is judged and
// stored on a pool thread, and the voice's state follows on this one.
//
//   store.request(allVoices, current, config);     // prepare in the background
//   store.synthesizeAudition(voice, config, done); // one voice, now
//   store.state(voice);                            // what a card shows
class AuditionStore : public QObject {
    Q_OBJECT

  public:
    struct State {
        enum class Kind { Preparing, Ready, Failed, Idle };
        Kind kind = Kind::Idle;
        double progress = 0; // Preparing: 0 to 1
        QString path;        // Ready: the cache file
        QString message;     // Failed: already in the interface language

        static State preparing(double p) { return {Kind::Preparing, p, {}, {}}; }
        static State ready(const QString &path) { return {Kind::Ready, 0, path, {}}; }
        static State failed(const QString &message) { return {Kind::Failed, 0, {}, message}; }
        friend bool operator==(const State &, const State &) = default;
    };

    // The application's store, caching under the user's cache folder
    // (…/Orvel/audition); made on first use, never destroyed.
    static AuditionStore &shared();
    // A store over its own cache folder (tests); run folders always go into
    // the private temporary folder.
    explicit AuditionStore(QString cacheFolder, QObject *parent = nullptr);
    ~AuditionStore() override;

    static QString defaultCacheFolder();

    // Idle for a voice the store knows nothing about.
    State state(const QString &voice) const;
    // The voice's cache file when it exists.
    std::optional<QString> readyWAVPath(const QString &voice) const;
    // Where the voice's audition is cached (the folder is made on the way);
    // empty for a name that cannot be a file name.
    QString cachedWAVPath(const QString &voice) const;

    // Makes the voice's audition now, unless it is cached (then ready at
    // once) or already being made (then nothing). `done` runs on the main
    // thread once this call has settled the state, in every case.
    void synthesizeAudition(const QString &voice, const NEUTRINOConfig &config,
                            std::function<void()> done = {});
    // Prepares the auditions of a voice list one at a time, `first` first.
    // Cached voices turn ready at once; the others replace the queue.
    void request(QStringList voices, const std::optional<QString> &first,
                 const NEUTRINOConfig &config);

    const QStringList &queue() const { return m_queue; }
    const QSet<QString> &inFlight() const { return m_inFlight; }

    // Runs on the thread that stores what a run sang, just before it stores
    // it (tests: a store held there must never hold the window).
    void setBeforeStoring(std::function<void()> hold) { m_beforeStoring = std::move(hold); }

    // The score NEUTRINO sings: 22 lines of MusicXML 3.1, UTF-8.
    static const QByteArray &auditionScore();
    // 64-bit FNV-1a (from 0x14650FB0739D0383) in base 36, lower case.
    static QString hashText(const QByteArray &bytes);
    // "<voice>-<hash of the score>.wav".
    static QString cacheFileName(const QString &voice);
    // The user's settings with only what an audition may use: the voice
    // replaced, no transposition, no support model, every stage run, the
    // whole phrase. Anything else would make a cached audition that its
    // file name cannot tell apart, or report a stale file as new.
    static NEUTRINOConfig auditionConfig(const NEUTRINOConfig &user, const QString &voice);

    // Writes `to` as `from` without the silence before and after the sung
    // part (2400 frames of margin kept on each side). 16-bit PCM WAV only;
    // false, with nothing written, for anything else or a silent file. `from`
    // is read as a take is (a regular file within kMaxSungBytes), and `to`
    // is written whole, never in place of what is not a regular file.
    static bool trimSilence(const QString &from, const QString &to);

    static constexpr int kTrimMarginFrames = 2400;
    static constexpr int kLoudPeak = 250;
    // The most an audition's WAV may weigh, as the files copied for singing
    // again: two sung bars take well under a megabyte, so anything near
    // this is not a take, and it is never read whole into memory.
    static constexpr int64_t kMaxSungBytes = 256LL * 1024 * 1024;

  Q_SIGNALS:
    void stateChanged(const QString &voice);
    void queueChanged();

  private:
    void setState(const QString &voice, const State &state);
    void startNextIfIdle(const NEUTRINOConfig &config);
    void updateProgress(const QString &voice, double percentage);
    void finishRun(const QString &voice, bool succeeded, const QString &runFolder,
                   std::function<void()> done);
    // A run of the voice is over: it leaves `state`, the voice is no longer
    // in flight, and `done`, when there is one, runs.
    void endRun(const QString &voice, const State &state, const std::function<void()> &done);

    // What a run that ended well leaves the voice: its newest WAV judged as
    // every take is, read within kMaxSungBytes, trimmed when it can be and
    // stored in `cache`. Runs off the main thread: a singer may leave a
    // FIFO, a device or a huge file where the WAV should be.
    static State storeSung(const QString &runFolder, const QString &cache);
    // The bytes of a sung WAV through the door every take goes through;
    // none, and `reason` says why, for anything but a regular file within
    // kMaxSungBytes.
    static std::optional<QByteArray> readSung(const QString &path, QString *reason);
    // Replaces `path` with `bytes` whole; false, and `reason` says why, when
    // the write fails or the name holds what is not a regular file.
    static bool writeCache(const QString &path, const QByteArray &bytes, QString *reason);
    // `wav` without the silence before and after the sung part; none when it
    // is not a 16-bit PCM WAV with a sung part to keep.
    static std::optional<QByteArray> trimmedSilence(const QByteArray &wav);

    QString m_cacheFolder;
    QHash<QString, State> m_states;
    QSet<QString> m_inFlight;
    QStringList m_queue;
    std::function<void()> m_beforeStoring;
};

} // namespace orvel
