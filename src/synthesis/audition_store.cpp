/*
 * Makes a short sung sample for each requested voice with NEUTRINO and keeps the WAVs in a cache
 * folder. request marks cached voices ready and queues the rest; startNextIfIdle takes one,
 * synthesizeAudition runs the engine, finishRun stores the result on a pool thread, and endRun
 * publishes the outcome and lets the next voice begin. The voices in flight gate the queue, so
 * endRun must be reached for every started run, failed ones included. Listeners follow along
 * through stateChanged and queueChanged.
 */
#include "synthesis/audition_store.h"

#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/private_temp_folder.h"
#include "base/signal_stack.h"
#include "synthesis/neutrino_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <cstdint>

namespace orvel {
namespace {

const char *const kScoreFileName = "audition.musicxml";
const char *const kRunFolderPrefix = "orvel-audition-";

// Durations count in the score's divisions. With 1 division per quarter note, a quarter is 1 and a
// half is 2, so duration and type must be changed together.
QString noteLine(const char *step, const char *kana, int duration = 1, const char *type = "quarter")
{
    return QStringLiteral("      <note><pitch><step>%1</step><octave>4</octave></pitch>"
                          "<duration>%2</duration><voice>1</voice><type>%3</type>"
                          "<lyric><syllabic>single</syllabic><text>%4</text></lyric></note>")
        .arg(QLatin1String(step))
        .arg(duration)
        .arg(QLatin1String(type), QString::fromUtf8(kana));
}

// Two 4/4 measures, 1+1+1+1 and 1+1+2 beats; 8 beats at 120 per minute last 4 seconds. Each change
// to this text changes the hash in the cache file names, so voices are sung again instead of
// reusing WAVs of the old score.
QByteArray makeScore()
{
    const QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 "
                       "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">"),
        QStringLiteral("<score-partwise version=\"3.1\">"),
        QStringLiteral("  <part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
                       "</part-list>"),
        QStringLiteral("  <part id=\"P1\">"),
        QStringLiteral("    <measure number=\"1\">"),
        QStringLiteral("      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>"),
        QStringLiteral("        <time><beats>4</beats><beat-type>4</beat-type></time>"),
        QStringLiteral("        <clef><sign>G</sign><line>2</line></clef></attributes>"),
        QStringLiteral("      <direction placement=\"above\"><direction-type><metronome>"
                       "<beat-unit>quarter</beat-unit><per-minute>120</per-minute></metronome>"
                       "</direction-type><sound tempo=\"120\"/></direction>"),
        noteLine("C", "あ"),
        noteLine("D", "か"),
        noteLine("E", "さ"),
        noteLine("F", "た"),
        QStringLiteral("    </measure>"),
        QStringLiteral("    <measure number=\"2\">"),
        noteLine("E", "な"),
        noteLine("D", "は"),
        noteLine("C", "ま", 2, "half"),
        QStringLiteral("    </measure>"),
        QStringLiteral("  </part>"),
        QStringLiteral("</score-partwise>"),
    };
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// A name may become a file or folder name only as one plain component.
bool isSafeComponent(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

// Created on first use and never deleted, so it is not torn down among other static objects at
// exit.
AuditionStore &AuditionStore::shared()
{
    static auto *store = new AuditionStore(defaultCacheFolder());
    return *store;
}

AuditionStore::AuditionStore(QString cacheFolder, QObject *parent)
    : QObject(parent), m_cacheFolder(std::move(cacheFolder))
{
}

AuditionStore::~AuditionStore() = default;

QString AuditionStore::defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Orvel/audition");
}

// Built once, so the score that is sung and the one hashed for the file name are the same bytes.
const QByteArray &AuditionStore::auditionScore()
{
    static const QByteArray score = makeScore();
    return score;
}

// XORs each byte in, then multiplies; unsigned overflow wraps, which the hash relies on. The
// result must stay stable between program runs, since it names files on disk. Base 36 gives only
// digits and lower-case letters, at most 13 of them.
QString AuditionStore::hashText(const QByteArray &bytes)
{
    std::uint64_t hash = 0x14650FB0739D0383ULL;
    for (const char byte : bytes) {
        // Without the cast, bytes above 127, as in the UTF-8 kana, could be sign-extended and flip
        // the upper bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ULL;
    }
    return QString::number(static_cast<qulonglong>(hash), 36);
}

QString AuditionStore::cacheFileName(const QString &voice)
{
    static const QString hash = hashText(auditionScore());
    return voice + QLatin1Char('-') + hash + QStringLiteral(".wav");
}

// Starts from the user's settings and overrides those that would make voices differ in more than
// their sound: the transposition, support model and phrase mode. No step is skipped, because the
// run folder starts empty and holds no earlier results to build on.
NEUTRINOConfig AuditionStore::auditionConfig(const NEUTRINOConfig &user, const QString &voice)
{
    NEUTRINOConfig config = user;
    config.selectedCharacterName = voice;
    config.transposeKey = 0;
    config.supportModel.clear();
    config.skipTiming = config.skipF0 = config.skipMelspec = config.skipWav = false;
    config.singlePhraseMode = false;
    return config;
}

// A voice not seen yet gets a default State.
AuditionStore::State AuditionStore::state(const QString &voice) const
{
    return m_states.value(voice);
}

// Empty when the voice is no plain file name, such as "a/b" or "..", or when there is no cache
// folder. Otherwise it also creates the folder, so a caller can write to the path straight away.
QString AuditionStore::cachedWAVPath(const QString &voice) const
{
    if (!isSafeComponent(voice) || m_cacheFolder.isEmpty())
        return {};
    QDir().mkpath(m_cacheFolder);
    return m_cacheFolder + QLatin1Char('/') + cacheFileName(voice);
}

// Asks the disk rather than the remembered states, so a WAV deleted in the meantime is made again
// on the next request.
std::optional<QString> AuditionStore::readyWAVPath(const QString &voice) const
{
    const QString path = cachedWAVPath(voice);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

void AuditionStore::setState(const QString &voice, const State &state)
{
    // The contains test matters: value() returns a default State for an unknown voice, so without
    // it a first State equal to the default would be neither stored nor announced.
    if (m_states.value(voice) == state && m_states.contains(voice))
        return;
    m_states.insert(voice, state);
    Q_EMIT stateChanged(voice);
}

// Calls done, if given, on each early return as well as after a run. It may therefore be called
// before this function returns, and callers must cope with that.
void AuditionStore::synthesizeAudition(const QString &voice, const NEUTRINOConfig &config,
                                       std::function<void()> done)
{
    auto finish = [&done] {
        if (done)
            done();
    };
    if (const std::optional<QString> cached = readyWAVPath(voice)) {
        setState(voice, State::ready(*cached));
        finish();
        return;
    }
    // A second call for a running voice does not wait for it: its done means only that nothing new
    // was started.
    if (m_inFlight.contains(voice)) {
        finish();
        return;
    }
    // Marked before the state changes, so a listener that reacts by asking for the same voice does
    // not start a second run.
    m_inFlight.insert(voice);
    setState(voice, State::preparing(0));

    const AppLanguage &language = AppLanguage::shared();
    // Only a voice folder NEUTRINO lists may name the run folder.
    const QString temp = PrivateTempFolder::path();
    // Must come before the folder is removed below, because the voice name becomes part of the
    // path that is deleted recursively.
    if (!NEUTRINOEngine::isListedModelFolder(config.neutrinoDirectory, voice) || temp.isEmpty()) {
        endRun(voice,
               State::failed(
                   language.localized(QStringLiteral("この音源で試聴を作れませんでした。NEUTRINO "
                                                     "の設定をご確認ください。"))),
               done);
        return;
    }
    // A fresh folder every run, so a WAV left by an earlier run is never
    // taken for this one's.
    const QString runFolder = temp + QLatin1Char('/') + QLatin1String(kRunFolderPrefix) + voice;
    QDir(runFolder).removeRecursively();
    QDir().mkpath(runFolder);
    const QString scorePath = runFolder + QLatin1Char('/') + QLatin1String(kScoreFileName);
    if (!writeFileAtomically(scorePath, auditionScore())) {
        endRun(voice,
               State::failed(language.localized(QStringLiteral("試聴の譜を書き出せませんでした"))),
               done);
        return;
    }

    auto *engine = new NEUTRINOEngine(this);
    // The callbacks hold a guarded pointer, which turns null if the store is destroyed during the
    // run.
    QPointer<AuditionStore> self(this);
    engine->synthesizeAsync(
        auditionConfig(config, voice), scorePath, runFolder,
        [self, voice](double percentage, const QString &, std::optional<double>) {
            if (self)
                self->updateProgress(voice, percentage);
        },
        [](const QString &) {},
        [self, engine, voice, runFolder, done = std::move(done)](bool succeeded) mutable {
            // Deleted later, not here, because this callback is called by the engine itself.
            engine->deleteLater();
            if (self)
                self->finishRun(voice, succeeded, runFolder, std::move(done));
        });
}

void AuditionStore::finishRun(const QString &voice, bool succeeded, const QString &runFolder,
                              std::function<void()> done)
{
    if (!succeeded) {
        endRun(voice,
               State::failed(AppLanguage::shared().localized(
                   QStringLiteral("この音源で試聴を作れませんでした。NEUTRINO "
                                  "の設定をご確認ください。"))),
               done);
        return;
    }
    // The voice stays in flight, and preparing, until what it sang is stored.
    const QString cache = cachedWAVPath(voice);
    // Read here and handed to the worker, so that messages made there use the language chosen when
    // the run ended.
    const AppLanguage::Lang language = AppLanguage::shared().resolved();
    QPointer<AuditionStore> self(this);
    // Storing happens on a pool thread to keep file work off the calling one. The worker gets
    // copies of what it needs and does not touch the store's members.
    QThreadPool::globalInstance()->start(
        [self, voice, runFolder, cache, language, hold = m_beforeStoring,
         done = std::move(done)]() mutable {
            SignalStack::ensureForThisThread();
            if (hold)
                hold();
            State outcome;
            {
                // The inner scope ends the language override as soon as storing is done, since
                // pool threads are reused for other work.
                const AppLanguage::ThreadLanguage shown(language);
                outcome = storeSung(runFolder, cache);
            }
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            // Posted to the application object, as the store may already be gone; the pointer is
            // then checked on the application's thread. If the store is gone, done is not called.
            QMetaObject::invokeMethod(
                app,
                [self, voice, outcome, done = std::move(done)] {
                    if (!self)
                        return;
                    self->endRun(voice, outcome, done);
                },
                Qt::QueuedConnection);
        });
}

// The order matters: the voice leaves the in-flight set before done is called, as done may lead to
// startNextIfIdle, which does nothing while a voice is in flight.
void AuditionStore::endRun(const QString &voice, const State &state,
                           const std::function<void()> &done)
{
    setState(voice, state);
    m_inFlight.remove(voice);
    if (done)
        done();
}

void AuditionStore::updateProgress(const QString &voice, double percentage)
{
    // After the current step, like every report: one that arrives after the
    // run has ended finds the state no longer preparing and changes nothing.
    QPointer<AuditionStore> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, voice, percentage] {
            if (!self || self->state(voice).kind != State::Kind::Preparing)
                return;
            // The engine reports percent, the state holds a fraction: 45 becomes 0.45.
            self->setState(voice, State::preparing(percentage / 100.0));
        },
        Qt::QueuedConnection);
}

// Replaces the waiting list instead of adding to it: voices queued earlier but absent from the new
// list are dropped, while a run already under way continues.
void AuditionStore::request(QStringList voices, const std::optional<QString> &first,
                            const NEUTRINOConfig &config)
{
    if (first) {
        // Skips both -1 (not in the list) and 0 (already in front). With A, B, C and C first, the
        // order becomes C, A, B.
        if (const qsizetype at = voices.indexOf(*first); at > 0)
            voices.move(at, 0);
    }
    QStringList waiting;
    for (const QString &voice : std::as_const(voices)) {
        if (const std::optional<QString> cached = readyWAVPath(voice))
            setState(voice, State::ready(*cached));
        else
            waiting.append(voice);
    }
    // A voice still in flight has no WAV yet and may be queued again; if its run succeeds, its
    // turn is answered from the cache.
    if (m_queue != waiting) {
        m_queue = waiting;
        Q_EMIT queueChanged();
    }
    startNextIfIdle(config);
}

void AuditionStore::startNextIfIdle(const NEUTRINOConfig &config)
{
    // Keeps queued work to one voice at a time. When a run is under way, its own completion calls
    // this again.
    if (!m_inFlight.isEmpty() || m_queue.isEmpty())
        return;
    const QString voice = m_queue.takeFirst();
    Q_EMIT queueChanged();
    QPointer<AuditionStore> self(this);
    // Called after failures too, so one voice that cannot be sung does not stop the queue.
    synthesizeAudition(voice, config, [self, config] {
        if (!self)
            return;
        // The next voice starts on a later turn, so a run that ends at once
        // does not recurse through the whole queue.
        QMetaObject::invokeMethod(
            self.data(),
            [self, config] {
                if (self)
                    self->startNextIfIdle(config);
            },
            Qt::QueuedConnection);
    });
}

} // namespace orvel
