// The per-track voices of the last synthesis and their live remix: a change
// of a track's volume, pan, mute or solo mixes the remembered voices again
// instead of singing again.
#include "app/app_state.h"

#include "app/background_task.h"
#include "app/lifecycle/staged_leftovers.h"
#include "base/atomic_file.h"
#include "base/checked_arithmetic.h"
#include "base/staging_folders.h"
#include "audio/wav_player.h"
#include "editor/piano_roll_view_model.h"
#include "model/mix_levels.h"
#include "synthesis/mix_placement.h"
#include "synthesis/multi_track_synthesizer.h"
#include "synthesis/wav_mixer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>
#include <QtDebug>

#include <cmath>

namespace orvel {
namespace {

// Room a live mix leaves free on its disk: it is a convenience, and the
// take plays without it.
constexpr int64_t kLiveMixFreeMarginBytes = int64_t(1) << 30;

// Whether a live mix of `frames` fits in `folder`. The mix is 32-bit float
// stereo, about four times a 16-bit mono take: a long song's would fill the
// disk the song and the take live on.
std::function<bool(int64_t)>
liveMixRoom(const QString &folder,
            std::function<std::optional<int64_t>(const QString &folder)> freeBytes)
{
    return [folder, freeBytes = std::move(freeBytes)](int64_t frames) {
        const int64_t needed = saturatingMul(frames, 2 * int64_t(sizeof(float)));
        const std::optional<int64_t> free = freeBytes ? freeBytes(folder) : std::nullopt;
        if (!free || needed <= saturatingSub(*free, kLiveMixFreeMarginBytes))
            return true;
        qWarning().noquote() << QStringLiteral(
                                    "[AppState] ⚠ no live mix: it needs %1 bytes and %2 has %3 "
                                    "free, of which %4 stay free; the take plays as it is")
                                    .arg(needed)
                                    .arg(folder)
                                    .arg(*free)
                                    .arg(kLiveMixFreeMarginBytes);
        return false;
    };
}

} // namespace

void AppState::setTrackVoices(const QList<QUuid> &trackIDs, const QStringList &wavPaths,
                              const std::optional<QString> &baseWAV, bool merge, float scale,
                              const QList<double> &leadIns)
{
    const bool merging = merge && !m_trackVoiceWAVs.isEmpty();
    ++m_voiceRemixWorkSeq; // cancels a scheduled remix
    m_voiceRemixPending = false;
    ++m_voiceRemixSeq; // a remix in flight is dropped when it returns
    purgeStaleLiveMixes();
    if (m_lastLiveMixPath)
        m_staleLiveMixes.append(*m_lastLiveMixPath);
    if (!merging) {
        m_trackVoiceWAVs.clear();
        m_trackVoiceLeadIns.clear();
    }
    for (qsizetype i = 0; i < std::min(trackIDs.size(), wavPaths.size()); ++i) {
        m_trackVoiceWAVs.insert(trackIDs[i], wavPaths[i]);
        m_trackVoiceLeadIns.insert(trackIDs[i], leadIns.value(i));
    }
    m_voiceBaseWAV =
        baseWAV ? baseWAV
                : (wavPaths.isEmpty() ? std::nullopt : std::optional<QString>(wavPaths.first()));
    m_voiceRemixDir =
        m_voiceBaseWAV ? std::optional<QString>(QFileInfo(*m_voiceBaseWAV).path()) : std::nullopt;
    m_voiceRemixScale = merging ? std::min(scale, m_voiceRemixScale) : scale;
    m_lastLiveMixPath.reset();
    refreshTracksNeedingSynthesis();
}

void AppState::clearTrackVoices()
{
    ++m_voiceRemixWorkSeq;
    m_voiceRemixPending = false;
    ++m_voiceRemixSeq;
    m_trackVoiceWAVs.clear();
    m_trackVoiceLeadIns.clear();
    m_voiceBaseWAV.reset();
    if (m_lastLiveMixPath)
        m_staleLiveMixes.append(*m_lastLiveMixPath);
    m_lastLiveMixPath.reset();
    setTracksNeedingSynthesis({});
}

void AppState::refreshTracksNeedingSynthesis()
{
    QSet<QUuid> needing;
    if (!m_trackVoiceWAVs.isEmpty()) {
        const MusicDocument &song = m_pianoRollVM->document();
        // Audible tracks with a voice and notes: voicedTrackIndices leaves
        // out muted tracks and those a solo silences.
        for (qsizetype index : song.voicedTrackIndices(false)) {
            const QUuid id = song.tracks[index].id;
            if (!m_trackVoiceWAVs.contains(id))
                needing.insert(id);
        }
    }
    setTracksNeedingSynthesis(std::move(needing));
}

void AppState::scheduleVoiceRemix(double afterSeconds)
{
    refreshTracksNeedingSynthesis();
    if (m_trackVoiceWAVs.isEmpty())
        return;
    // Each schedule replaces the pending one, so a slider drag remixes once.
    const int64_t work = ++m_voiceRemixWorkSeq;
    m_voiceRemixPending = true;
    const int milliseconds = std::isfinite(afterSeconds)
                                 ? static_cast<int>(std::clamp(afterSeconds, 0.0, 60.0) * 1000)
                                 : 0;
    later(milliseconds, [this, work] {
        if (work != m_voiceRemixWorkSeq)
            return;
        m_voiceRemixPending = false;
        remixTrackVoices();
    });
}

QFuture<void> AppState::remixTrackVoices()
{
    // Only while the shown result is this synthesis's mix; a take chosen
    // from the list stays as it is.
    if (!m_lastSynthesizedWAV ||
        (m_lastSynthesizedWAV != m_voiceBaseWAV && m_lastSynthesizedWAV != m_lastLiveMixPath))
        return QtFuture::makeReadyFuture();

    const MusicDocument &song = m_pianoRollVM->document();
    QStringList paths;
    QList<float> volumes;
    QList<float> pans;
    QList<double> leadIns;
    for (qsizetype i = 0; i < song.tracks.size(); ++i) {
        const auto voice = m_trackVoiceWAVs.constFind(song.tracks[i].id);
        if (voice == m_trackVoiceWAVs.cend() || !QFileInfo::exists(*voice))
            continue;
        paths.append(*voice);
        volumes.append(MultiTrackSynthesizer::mixVolume(song, i));
        pans.append(MixLevels::pan(song.tracks[i].pan));
        // The lead-in each voice was sung with, not the one the song's notes
        // would give now: an edit since then has not moved the audio.
        leadIns.append(m_trackVoiceLeadIns.value(song.tracks[i].id));
    }
    const MixPlacement placement = MixPlacement::of(leadIns);
    if (paths.isEmpty() || !m_voiceRemixDir)
        return QtFuture::makeReadyFuture();

    // A number whose file already exists belongs to another Orvel process
    // remixing in the same folder: never write over it. The mix is written
    // under a private name and only takes its number once complete, the
    // next free one if another process took it meanwhile.
    QString output;
    do {
        ++m_voiceRemixSeq;
        output =
            QDir(*m_voiceRemixDir).filePath(QStringLiteral("mix_live_%1.wav").arg(m_voiceRemixSeq));
    } while (QFileInfo::exists(output));
    const int64_t generation = m_voiceRemixSeq;
    const QString work = QDir(*m_voiceRemixDir).filePath(StagedLeftovers::liveMixName());
    // Until the result is taken below, which a program that ends meanwhile
    // never does.
    StagedLeftovers::hold(work);

    return runInBackground(
        this,
        [paths, volumes, pans, work, gain = m_voiceRemixScale, starts = placement.startSec,
         room = liveMixRoom(*m_voiceRemixDir, m_env.freeBytes)] {
            return mixWAVFiles(paths, volumes, pans, work, gain, starts, room);
        },
        [this, generation, work, leadIn = placement.leadInSec](const WAVMixResult &result) {
            const auto released = qScopeGuard([&work] { StagedLeftovers::release(work); });
            if (!result.succeeded())
                return;
            if (generation != m_voiceRemixSeq) {
                QFile::remove(work); // overtaken by a newer remix or recording
                return;
            }
            QString output;
            for (int64_t number = generation;; ++number) {
                output = QDir(*m_voiceRemixDir)
                             .filePath(QStringLiteral("mix_live_%1.wav").arg(number));
                QString error;
                const NameClaim claim = claimFileName(work, output, &error);
                if (claim == NameClaim::claimed) {
                    m_voiceRemixSeq = number;
                    break;
                }
                if (claim == NameClaim::failed) {
                    qWarning().noquote() << "the live mix could not be saved as" << output << ":"
                                         << error;
                    QFile::remove(work);
                    return;
                }
            }
            m_voiceRemixScale = *result.scale;
            const std::optional<QString> playing = m_wavPlayer->filePath();
            const bool playerOnOldMix =
                playing && (playing == m_lastSynthesizedWAV || playing == m_lastLiveMixPath);
            setLastSynthesizedWAV(output);
            m_pianoRollVM->loadWaveform(output, m_pianoRollVM->documentSwapSeq(), leadIn);
            if (playerOnOldMix) {
                const bool wasPlaying = m_wavPlayer->isPlaying();
                const double position = m_wavPlayer->currentTime();
                if (m_wavPlayer->load(output)) {
                    m_wavPlayer->seek(position);
                    if (wasPlaying)
                        m_wavPlayer->play();
                }
            }
            if (m_lastLiveMixPath && m_lastLiveMixPath != output)
                m_staleLiveMixes.append(*m_lastLiveMixPath);
            m_lastLiveMixPath = output;
        });
}

void AppState::remixIfMixChanged(const MusicDocument &earlier)
{
    const MusicDocument &current = m_pianoRollVM->document();
    auto indexOf = [](const MusicDocument &song, const QUuid &id) -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < song.tracks.size(); ++i)
            if (song.tracks[i].id == id)
                return i;
        return std::nullopt;
    };
    for (auto it = m_trackVoiceWAVs.cbegin(); it != m_trackVoiceWAVs.cend(); ++it) {
        const std::optional<qsizetype> before = indexOf(earlier, it.key());
        if (!before)
            continue;
        const std::optional<qsizetype> now = indexOf(current, it.key());
        if (!now ||
            MultiTrackSynthesizer::mixVolume(earlier, *before) !=
                MultiTrackSynthesizer::mixVolume(current, *now) ||
            MixLevels::pan(earlier.tracks[*before].pan) !=
                MixLevels::pan(current.tracks[*now].pan)) {
            scheduleVoiceRemix(0);
            return;
        }
    }
}

bool AppState::playBaseMixIfTrackVoice(const QString &path)
{
    if (!m_voiceBaseWAV)
        return false;
    bool isTrackVoice = false;
    for (const QString &voice : std::as_const(m_trackVoiceWAVs))
        isTrackVoice = isTrackVoice || voice == path;
    if (!isTrackVoice)
        return false;
    setLastSynthesizedWAV(m_voiceBaseWAV);
    m_wavPlayer->load(*m_voiceBaseWAV);
    return true;
}

void AppState::removeStagedLeftovers(const QDateTime &startedAt, const QString &outputFolder)
{
    // The folders the program listed before it staged there, and, for what
    // a program older than that list left, the folders of the takes that
    // lie in the synthesis runs' own folders: a take kept elsewhere lies
    // among the user's files.
    const QStringList listed = StagingFolders::listed();
    QStringList folders = listed;
    for (const Take &take : std::as_const(m_takeHistory)) {
        const QFileInfo file(take.wavPath);
        if (!take.wavPath.isEmpty() && file.isAbsolute() &&
            StagedLeftovers::isInOutputFolder(file.path(), outputFolder))
            folders.append(file.path());
    }
    const StagedLeftovers::Sweep sweep = StagedLeftovers::removeStale(folders, startedAt);
    QStringList swept;
    for (const QString &folder : listed)
        if (!sweep.stillHolding.contains(folder))
            swept.append(folder);
    StagingFolders::forget(swept);
}

void AppState::purgeStaleLiveMixes()
{
    const std::optional<QString> playing = m_wavPlayer->filePath();
    for (const QString &path : std::as_const(m_staleLiveMixes))
        if (path != m_lastSynthesizedWAV && path != playing)
            QFile::remove(path);
    m_staleLiveMixes.removeIf([](const QString &path) { return !QFileInfo::exists(path); });
}

} // namespace orvel
