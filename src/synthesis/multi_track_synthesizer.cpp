/*
 * Plans, sings and mixes the tracks of a song as a chain of callbacks. synthesizeAll() stores the
 * request and has makePlans() write the folders and scores; singPlan() then starts the engine for
 * one plan, and the engine's completion calls it again for the next. Past the last plan,
 * mixTakes() starts the mix in the background and finishMix() receives it through the watcher.
 * Cancelling only sets m_cancelled and the mix stop, which the steps check as they go. Each
 * outcome passes through finish(), which clears the running flag and reports the result.
 */
#include "synthesis/multi_track_synthesizer.h"

#include "audio/take_file_check.h"
#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/file_name_fit.h"
#include "model/mix_levels.h"
#include "synthesis/mix_placement.h"
#include "synthesis/musicxml_exporter.h"
#include "synthesis/neutrino_engine.h"
#include "validation/sung_lead_in.h"

#include <QDir>

#include <algorithm>

namespace orvel {
namespace {

QString localized(const QString &key)
{
    return AppLanguage::shared().localized(key);
}

QString trackFailedLine(const QString &trackName)
{
    return QStringLiteral("⚠ トラック ") + trackName + QStringLiteral(" の合成に失敗しました");
}

// Writes the score in one atomic step; an empty text on success.
QString writeScore(const QString &path, const QString &text)
{
    QString error;
    return writeFileAtomically(path, text.toUtf8(), &error) ? QString() : error;
}

} // namespace

MultiTrackSynthesizer::MultiTrackSynthesizer(QObject *parent) : QObject(parent)
{
    // Connected before a future is set, so the end of a quick mix cannot be missed.
    connect(&m_mixWatcher, &QFutureWatcher<WAVMixResult>::finished, this,
            [this] { finishMix(m_mixWatcher.result()); });
}

MultiTrackSynthesizer::~MultiTrackSynthesizer()
{
    // The stop is requested before the wait; otherwise destruction could last as long as the whole
    // mix.
    m_mixStop->request();
    m_mixWatcher.waitForFinished();
}

void MultiTrackSynthesizer::cancel()
{
    if (!m_running)
        return;
    // Nothing is reported from here. The completion comes from the next step that sees the flag:
    // singPlan(), the engine's completion, mixTakes() or finishMix().
    m_cancelled = true;
    m_mixStop->request();
}

float MultiTrackSynthesizer::mixVolume(const MusicDocument &song, qsizetype trackIndex)
{
    if (trackIndex < 0 || trackIndex >= song.tracks.size())
        return 0.0f;
    const MusicTrack &track = song.tracks[trackIndex];
    if (track.isMuted)
        return 0.0f;
    // A soloed track that is itself muted silences nobody.
    const bool someSolo = std::any_of(song.tracks.cbegin(), song.tracks.cend(),
                                      [](const MusicTrack &t) { return t.isSolo && !t.isMuted; });
    // With track A soloed and B and C not, B and C get 0 and A keeps its own volume.
    if (someSolo && !track.isSolo)
        return 0.0f;
    return MixLevels::trackVolume(track.volume);
}

// The position in front keeps tracks of the same name in separate folders. Position 2 with the
// name "Lead /Vo" gives "track2_Lead__Vo".
QString MultiTrackSynthesizer::folderName(qsizetype position, const QString &trackName)
{
    const QString front = QStringLiteral("track") + QString::number(position) + QLatin1Char('_');
    QString name = trackName;
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c.isSpace())
            c = QLatin1Char('_');
    }
    // The name loses its controls as a title's does, or an override would
    // show the folder's name reversed; and it is cut between characters to
    // what one name holds beside its prefix, or a long track name would be a
    // folder no file system makes and the song could never be sung.
    return front + FileNameFit::visiblePrefix(
                       name, FileNameFit::kMaxBytes - FileNameFit::bytes(front), QString());
}

MusicDocument MultiTrackSynthesizer::trackSong(const MusicDocument &song, qsizetype trackIndex)
{
    MusicDocument single = song.documentWithTrack(trackIndex);
    // An index outside the list gives an empty name, so the title then ends in the underscore.
    const QString trackName = trackIndex >= 0 && trackIndex < song.tracks.size()
                                  ? song.tracks[trackIndex].name
                                  : QString();
    single.title = song.title + QLatin1Char('_') + trackName;
    return single;
}

// Ends at the first track that fails. The plans before it are returned beside the failure, and the
// folders and scores already written stay on disk.
MultiTrackSynthesizer::Planning MultiTrackSynthesizer::makePlans(const MusicDocument &song,
                                                                 const QString &baseFolder,
                                                                 bool includeMuted)
{
    Planning planning;
    const QList<qsizetype> sung = song.voicedTrackIndices(includeMuted);
    for (qsizetype n = 0; n < sung.size(); ++n) {
        // Two numberings meet here: n counts the sung tracks and names the folder, while index
        // points into the song. If only tracks 0 and 2 are sung, their folders begin with
        // "track1_" and "track2_".
        const qsizetype index = sung[n];
        const MusicTrack &track = song.tracks[index];
        TrackPlan plan;
        plan.trackIndex = index;
        plan.trackName = track.name;
        plan.characterName = track.characterName;
        plan.outputDir = baseFolder + QLatin1Char('/') + folderName(n + 1, track.name);
        plan.xmlPath = plan.outputDir + QStringLiteral("/score.musicxml");
        plan.wavPath = plan.outputDir + QStringLiteral("/output.wav");
        plan.volume = MixLevels::volume(track.volume);
        plan.pan = MixLevels::pan(track.pan);
        plan.leadInSec = trackLeadInSeconds(song, index);

        if (!QDir().mkpath(plan.outputDir)) {
            planning.failure = Planning::Failure{
                plan, localizedFormat(QStringLiteral("フォルダを作成できませんでした: %@"),
                                      plan.outputDir)};
            return planning;
        }
        const QString error =
            writeScore(plan.xmlPath, MusicXMLExporter::exportDocument(trackSong(song, index)));
        if (!error.isEmpty()) {
            planning.failure = Planning::Failure{
                plan, localizedFormat(QStringLiteral("楽譜を書き込めませんでした: %@（%@）"),
                                      plan.xmlPath, error)};
            return planning;
        }
        planning.plans.append(plan);
    }
    return planning;
}

double MultiTrackSynthesizer::overallPercentage(qsizetype step, qsizetype count,
                                                double trackPercentage)
{
    if (count < 1)
        return 0.0;
    // Each track has an equal share whatever its length. Step 1 of 4 at 50 percent gives (1 + 0.5)
    // / 4 = 37.5; the last track at 100 would reach 100 and is held to 99.
    const double fraction = trackPercentage > 100.0 ? 1.0 : std::max(trackPercentage, 0.0) / 100.0;
    return std::min(99.0,
                    (static_cast<double>(step) + fraction) / static_cast<double>(count) * 100.0);
}

// Only onDone may be empty; the other handlers are called without a check. The completion can run
// before this method returns, when there is nothing to sing or planning fails.
void MultiTrackSynthesizer::synthesizeAll(const MusicDocument &song, const NEUTRINOConfig &config,
                                          const QString &baseFolder, NEUTRINOEngine &engine,
                                          bool includeMuted, TrackProgressHandler onTrackProgress,
                                          PercentageHandler onPercentage, LogHandler onLog,
                                          DoneHandler onDone)
{
    m_song = song;
    m_config = config;
    m_baseFolder = baseFolder;
    m_engine = &engine;
    m_onTrackProgress = std::move(onTrackProgress);
    m_onPercentage = std::move(onPercentage);
    m_onLog = std::move(onLog);
    m_onDone = std::move(onDone);
    m_running = true;
    m_cancelled = false;

    // Checked before planning, so a song with nothing to sing leaves no folders behind.
    if (song.voicedTrackIndices(includeMuted).isEmpty()) {
        m_onLog(localized(
            QStringLiteral("⚠ 合成対象のトラックがありません（非ミュート＆キャラ割当が必要）")));
        finish({});
        return;
    }
    const Planning planning = makePlans(song, baseFolder, includeMuted);
    if (planning.failure) {
        m_onLog(trackFailedLine(planning.failure->plan.trackName));
        m_onLog(QStringLiteral("⚠ ") + planning.failure->reason);
        finish({});
        return;
    }
    m_plans = planning.plans;
    singPlan(0);
}

// On entry the plans before k have been sung, so k is both the next plan and the number of takes
// to list when stopping.
void MultiTrackSynthesizer::singPlan(qsizetype k)
{
    if (m_cancelled) {
        finishStopped(k);
        return;
    }
    // Past the last plan the chain ends, in a mix or, when no WAV was asked for, without one.
    if (k >= m_plans.size()) {
        if (m_config.skipWav) {
            finishWithoutWAV();
            return;
        }
        mixTakes();
        return;
    }
    const qsizetype count = m_plans.size();
    const TrackPlan &plan = m_plans[k];
    m_onTrackProgress(k, count, plan.trackName, localized(QStringLiteral("合成準備中...")));
    // Whoever follows the progress may have cancelled on it.
    if (m_cancelled) {
        finishStopped(k);
        return;
    }
    m_onLog(QStringLiteral("▶ トラック ") + QString::number(k + 1) + QLatin1Char('/') +
            QString::number(count) + QStringLiteral(": ") + plan.trackName + QStringLiteral(" (") +
            plan.characterName + QLatin1Char(')'));
    // The engine is not owned here; the QPointer turns null if it is destroyed between two tracks.
    if (!m_engine) {
        m_onLog(trackFailedLine(plan.trackName));
        finish({});
        return;
    }

    // A copy, so that the voice of this track does not carry over into the stored configuration.
    NEUTRINOConfig trackConfig = m_config;
    trackConfig.selectedCharacterName = plan.characterName;
    // The engine may call back after this object is gone. The callbacks therefore check a guarded
    // pointer and hold the name as a copy instead of a reference into m_plans.
    QPointer<MultiTrackSynthesizer> self(this);
    const QString name = plan.trackName;
    auto progress = [self, k, count, name](double percentage, const QString &stage,
                                           std::optional<double>) {
        if (!self)
            return;
        self->m_onTrackProgress(k, count, name, stage);
        self->m_onPercentage(overallPercentage(k, count, percentage));
    };
    auto log = [self](const QString &line) {
        if (self)
            self->m_onLog(line);
    };
    auto done = [self, k, name](bool ok) {
        if (!self)
            return;
        // Tested before `ok`, so a track cut short by a cancel is not logged as failed. The
        // current track is left out of the result even if it ended well.
        if (self->m_cancelled) {
            self->finishStopped(k);
            return;
        }
        if (ok) {
            // The next track starts only from here, so two tracks are never sung at once.
            self->singPlan(k + 1);
            return;
        }
        self->m_onLog(trackFailedLine(name));
        // Lists the k takes sung before the failing one, without track IDs.
        self->finish(self->sungResult(k, false));
    };
    m_engine->synthesizeAsync(trackConfig, plan.xmlPath, plan.outputDir, progress, log, done);
}

// Set to make no WAV, the tracks leave no takes to mix: that is the
// setting's outcome, not a track failing to read.
void MultiTrackSynthesizer::finishWithoutWAV()
{
    // The planned WAV paths and the track IDs are still listed, while `success` keeps its default
    // of false.
    Result result = sungResult(m_plans.size(), true);
    result.madeNoWAV = true;
    m_onLog(localized(QStringLiteral("WAV を作らない設定（--skip-wav）のため、ミックスしません")));
    finish(result);
}

void MultiTrackSynthesizer::mixTakes()
{
    const qsizetype count = m_plans.size();
    // A step equal to the count marks the mix, as the tracks use 0 to count - 1.
    m_onTrackProgress(count, count, localized(QStringLiteral("ミックス")),
                      localized(QStringLiteral("WAVをミックスダウン中...")));
    // The progress handler just called may have cancelled.
    if (m_cancelled) {
        finishStopped(count);
        return;
    }
    m_onLog(localizedFormat(QStringLiteral("▶ %dトラックをミックスダウン"),
                            static_cast<long long>(count)));
    QList<double> leadIns;
    for (const TrackPlan &plan : std::as_const(m_plans))
        leadIns.append(plan.leadInSec);
    // Every sung take keeps its place in the placement, as the live remix
    // of the voices gives it; only the takes that read are mixed.
    m_placement = MixPlacement::of(leadIns);
    m_unreadTakes.clear();
    m_mixedPlans.clear();
    QStringList paths;
    QList<float> volumes, pans;
    QList<double> starts;
    for (qsizetype k = 0; k < count; ++k) {
        const TrackPlan &plan = m_plans[k];
        if (const std::optional<QString> problem =
                TakeFileCheck::problem(plan.wavPath, u"MultiTrackSynthesizer")) {
            m_unreadTakes.insert(k, *problem);
            continue;
        }
        // The lists grow together, so the mixer's index i means plan m_mixedPlans[i]. If plan 1 of
        // three does not read, m_mixedPlans is 0, 2 and the mixer's index 1 is plan 2.
        m_mixedPlans.append(k);
        paths.append(plan.wavPath);
        // Taken from the song, not from plan.volume, so that mute and solo count. A muted track
        // sung through includeMuted goes into the mix at gain 0.
        volumes.append(mixVolume(m_song, plan.trackIndex));
        pans.append(MixLevels::pan(plan.pan));
        starts.append(m_placement.startSec.value(k));
    }
    // Returns at once; finishMix() runs when the watcher reports the end. The mixer shares
    // m_mixStop, through which a later cancel reaches it.
    m_mixWatcher.setFuture(mixWAVFilesAsync(paths, volumes, pans,
                                            m_baseFolder + QStringLiteral("/mix.wav"), 1.0f,
                                            starts, m_mixStop));
}

void MultiTrackSynthesizer::finishMix(const WAVMixResult &mix)
{
    // A mix that ended before the cancel was heard is not the take either.
    if (m_cancelled || mix.failure == WAVMixResult::Failure::Stopped) {
        finishStopped(m_plans.size());
        return;
    }
    // The track IDs say which tracks the mix holds: none when there is no mix.
    Result result = sungResult(m_plans.size(), mix.succeeded());
    // The takes left out, in plan order: those that did not read as a take,
    // and those the mixer could not include.
    QMap<qsizetype, QString> leftOut = m_unreadTakes;
    // Turns the mixer's indexes back into plan indexes. The map is sorted by key, so both kinds of
    // left-out take are reported in plan order.
    for (const WAVMixResult::Skip &skip : mix.skipped)
        leftOut.insert(m_mixedPlans.value(skip.index), skip.description());
    for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it) {
        const TrackPlan &plan = m_plans[it.key()];
        result.droppedTracks.append({plan.trackIndex, plan.trackName, plan.wavPath, it.value()});
        m_onLog(QStringLiteral("⚠ ") +
                localizedFormat(QStringLiteral("トラック %@ をミックスに含められませんでした: %@"),
                                plan.trackName, it.value()));
    }
    // A failed mix still reports the paths of the takes and the dropped tracks, but no mix path.
    if (!mix.succeeded()) {
        m_onLog(localized(QStringLiteral("⚠ ミックスダウンに失敗")));
        if (!mix.failureDetail.isEmpty())
            m_onLog(QStringLiteral("⚠ ") + mix.failureDetail);
        finish(result);
        return;
    }
    const QString mixPath = m_baseFolder + QStringLiteral("/mix.wav");
    m_onLog(QStringLiteral("✓ ミックスダウン完了: ") + mixPath);
    result.success = true;
    result.mixPath = mixPath;
    result.mixLeadInSec = m_placement.leadInSec;
    // Read only past the succeeded() check above, as the scale is an optional value.
    result.scale = *mix.scale;
    finish(result);
}

// Stopped by the user (or a quit): no line blames a track, and the takes
// sung before are listed as any failure's are.
void MultiTrackSynthesizer::finishStopped(qsizetype sung)
{
    Result result = sungResult(std::min(sung, m_plans.size()), false);
    result.stopped = true;
    finish(result);
}

MultiTrackSynthesizer::Result MultiTrackSynthesizer::sungResult(qsizetype sung, bool withIDs) const
{
    Result result;
    for (qsizetype k = 0; k < sung; ++k) {
        const TrackPlan &plan = m_plans[k];
        result.trackWAVPaths.append(plan.wavPath);
        result.trackLeadIns.append(plan.leadInSec);
        if (withIDs)
            result.trackIDs.append(m_song.tracks[plan.trackIndex].id);
    }
    return result;
}

void MultiTrackSynthesizer::finish(Result result)
{
    // Cleared before the completion runs, so the handler sees isRunning() as false and a cancel()
    // from within it does nothing.
    m_running = false;
    if (m_onDone)
        m_onDone(result);
}

} // namespace orvel
