// The editing model's side of a finished synthesis: the snapshot of what was
// sung, the pitch curve, phoneme timing and waveform NEUTRINO wrote, and their
// alignment with the score.
#include "editor/piano_roll_view_model.h"

#include "audio/audio_file_duration.h"
#include "base/app_language.h"
#include "base/text_format.h"
#include "editor/synthesis_results/synthesis_alignment.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QtDebug>

#include <cmath>
#include <memory>

namespace orvel {

namespace {

constexpr int kWaveformSamplesPerPeak = 32;
constexpr double kStaleCurveMarginSec = 0.5;
// How far the take's length per curve frame may lie from the interval
// calibration picks, as a share of that interval.
constexpr double kCalibrationTolerance = 0.10;

double audioDuration(const WaveformData &waveform)
{
    if (waveform.totalFrames() < 1)
        return 0.0;
    return static_cast<double>(waveform.totalFrames()) / waveform.sampleRate();
}

double curveDuration(const PitchCurve &curve)
{
    return static_cast<double>(curve.frequencies.size()) * curve.frameIntervalSec;
}

} // namespace

bool PianoRollViewModel::showsTake() const
{
    if (!m_pitchCurveTrackID)
        return true;
    return hasCurrentTrack() && m_document.tracks[m_currentTrackIndex].id == *m_pitchCurveTrackID;
}

// --- Snapshot and change tracking ---------------------------------------

void PianoRollViewModel::storeSynthesisSnapshot()
{
    setSynthSnapshot(synthesisSnapshot(m_document, m_synthSnapshotTracks));
}

QSet<QUuid> PianoRollViewModel::notesChangedSinceSynthesis() const
{
    return notesChangedSince(m_synthSnapshot, m_document, m_synthSnapshotTracks);
}

QList<NoteFingerprint> PianoRollViewModel::notesRemovedSinceSynthesis() const
{
    return notesRemovedSince(m_synthSnapshot, m_document, m_synthSnapshotTracks);
}

QList<TimeRange> PianoRollViewModel::changedTimeRangesSinceSynthesis()
{
    return changedTimeRangesSince(
        m_synthSnapshot, m_document, [this](int64_t tick) { return seconds(tick); },
        m_synthSnapshotTracks);
}

// The length of the audio the edited curve is measured against: its own
// track's take, or the waveform while that length is unknown. Absent while
// no waveform is loaded: nothing of the take is shown yet.
std::optional<double> PianoRollViewModel::takeAudioDuration() const
{
    if (!m_waveform || m_waveform->totalFrames() < 1)
        return std::nullopt;
    return m_takeAudioSeconds ? *m_takeAudioSeconds : audioDuration(*m_waveform);
}

bool PianoRollViewModel::isEditedF0ShorterThanAudio() const
{
    const std::optional<double> audio = takeAudioDuration();
    if (!audio || !m_editedPitchCurve)
        return false;
    const double curve = curveDuration(*m_editedPitchCurve);
    if (!(*audio > 0.0) || !(curve > 0.0))
        return false;
    return curve + kStaleCurveMarginSec < *audio;
}

double PianoRollViewModel::audioSecondsBeyondEditedF0() const
{
    if (!m_waveform)
        return 0.0;
    const double audio = takeAudioDuration().value_or(audioDuration(*m_waveform));
    return audio - (m_editedPitchCurve ? curveDuration(*m_editedPitchCurve) : 0.0);
}

void PianoRollViewModel::markNotesFromSynthesisLog(const QStringList &log,
                                                   const LogAnalyser &analyse)
{
    if (!analyse)
        return;
    const SynthesisLogAnalysis analysis =
        analyse(log, m_lastSynthesisExport ? *m_lastSynthesisExport : m_document);
    if (analysis.noteIDs.isEmpty())
        return;
    setLastSynthesisLogMapping(analysis.mapping);
    NoteIssueMap marks = m_noteIssues;
    for (const QUuid &id : analysis.noteIDs) {
        QString lyric;
        bool found = false;
        for (const MusicTrack &track : m_document.tracks) {
            for (const NoteEvent &note : track.notes) {
                if (note.id == id) {
                    lyric = note.lyric;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        marks.insert(id, lyric.trimmed().isEmpty() ? NoteIssue::EmptyLyric : NoteIssue::UnreadableLyric);
    }
    setNoteIssues(std::move(marks));
}

// --- Loading NEUTRINO's output ------------------------------------------

void PianoRollViewModel::loadSynthesizedF0(const QString &path, int64_t transposeSemitones,
                                           std::optional<int64_t> scoreFirstTick,
                                           const std::optional<QString> &audioPath)
{
    setF0TransposeSemitones(transposeSemitones);
    setF0ScoreFirstTick(scoreFirstTick);
    // Read before the curve is stored, so that nothing compares the new
    // curve with the previous take's audio.
    const std::optional<double> duration =
        audioPath ? audioFileDurationSeconds(*audioPath) : std::nullopt;
    setTakeAudioSeconds(duration);
    std::optional<PitchCurve> curve = PitchCurve::load(path);
    if (!curve) {
        setOriginalPitchCurve(std::nullopt);
        setEditedPitchCurve(std::nullopt);
        setSynthSnapshot({});
        setF0Calibrated(false);
        // The previous run's file is no longer the current curve; keeping its
        // path would let a later reload bring it back as if it were.
        setF0FilePath(std::nullopt);
        return;
    }
    setF0Calibrated(false);
    m_lastSungF0 = curve->frequencies;
    setOriginalPitchCurve(curve);
    setEditedPitchCurve(std::move(curve));
    setF0FilePath(path);
    storeSynthesisSnapshot();
    if (duration)
        calibrateAgainst(*duration);
    else
        calibrateAgainstWaveform();
    updateDisplayOffset(std::nullopt);
}

void PianoRollViewModel::loadSynthesizedTiming(const QString &path,
                                               std::optional<int64_t> scoreFirstTick)
{
    const std::optional<PhonemeList> rows = PhonemeList::load(path);
    m_lastSungPhonemes = rows ? std::optional<QList<Phoneme>>(rows->phonemes) : std::nullopt;
    setPhonemes(rows);
    setOriginalPhonemes(rows);
    setTimingFilePath(path);
    setF0ScoreFirstTick(scoreFirstTick);
    updateDisplayOffset(std::nullopt);
    if (!m_phonemes)
        return;
    const std::optional<QString> mismatch =
        leadInMismatchMessage(m_phonemes->phonemes, effectiveFirstNoteTick(), m_f0DisplayOffsetSec,
                              [this](int64_t tick) { return seconds(tick); });
    if (mismatch)
        qInfo().noquote() << *mismatch;
}

bool PianoRollViewModel::reloadSynthesizedF0(int64_t transposeSemitones)
{
    if (!m_f0FilePath)
        return false;
    std::optional<PitchCurve> loaded = PitchCurve::load(*m_f0FilePath);
    if (!loaded)
        return false;
    if (m_originalPitchCurve)
        loaded->frameIntervalSec = m_originalPitchCurve->frameIntervalSec;
    // The curve NEUTRINO sang the edited timing with.
    m_lastSungF0 = loaded->frequencies;
    setOriginalPitchCurve(loaded);
    setEditedPitchCurve(std::move(loaded));
    setF0TransposeSemitones(transposeSemitones);
    return true;
}

std::optional<QString> PianoRollViewModel::saveEditedF0AndTiming(
    bool writePitchCurve, const std::function<void(const QString &)> &progress)
{
    auto report = [&](const QString &line) {
        if (progress)
            progress(line);
    };
    const AppLanguage &language = AppLanguage::shared();
    if (writePitchCurve) {
        if (!m_editedPitchCurve || !m_f0FilePath || !m_editedPitchCurve->write(*m_f0FilePath))
            return language.localized(QStringLiteral("編集f0の保存に失敗しました"));
        report(localizedFormat(QStringLiteral("→ 編集f0を保存: %@"), *m_f0FilePath));
    }
    if (m_phonemes && m_timingFilePath && m_phonemes->write(*m_timingFilePath)) {
        report(language.localized(QStringLiteral("→ 編集タイミングを保存")));
        return std::nullopt;
    }
    if (isTimingEdited())
        return language.localized(QStringLiteral("編集タイミングの保存に失敗しました"));
    return std::nullopt;
}

bool PianoRollViewModel::isTimingEdited() const
{
    return m_originalPhonemes && m_phonemes && m_originalPhonemes->phonemes != m_phonemes->phonemes;
}

PianoRollViewModel::UnsungEdits PianoRollViewModel::unsungEdits() const
{
    UnsungEdits unsung;
    unsung.pitch = isF0Edited() && m_editedPitchCurve->frequencies != m_lastSungF0;
    unsung.timing = isTimingEdited() && m_phonemes->phonemes != m_lastSungPhonemes;
    return unsung;
}

void PianoRollViewModel::recordSungEdits(const std::optional<QList<float>> &frequencies,
                                         const std::optional<QList<Phoneme>> &phonemes)
{
    if (frequencies)
        m_lastSungF0 = frequencies;
    if (phonemes)
        m_lastSungPhonemes = phonemes;
}

QFuture<void> PianoRollViewModel::loadWaveform(const QString &path, int64_t requestedSwapSeq,
                                               std::optional<double> leadInSec)
{
    // The summary always comes back through the main thread's event queue,
    // also when the read is done before this returns, so that a song put in
    // right after the request is seen before it is applied. A model gone by
    // then drops it; the returned future finishes either way (cancelled
    // when the summary was never looked at).
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    QPointer<PianoRollViewModel> self(this);
    WaveformData::load(path, kWaveformSamplesPerPeak)
        .then([self, done, requestedSwapSeq, leadInSec](WaveformData::Shared waveform) {
            QObject *mainThread = QCoreApplication::instance();
            if (!mainThread)
                return;
            QMetaObject::invokeMethod(
                mainThread,
                [self, done, requestedSwapSeq, leadInSec, waveform = std::move(waveform)]() mutable {
                    if (self)
                        self->applyLoadedWaveform(std::move(waveform), requestedSwapSeq, leadInSec);
                    done->finish();
                },
                Qt::QueuedConnection);
        });
    return finished;
}

void PianoRollViewModel::applyLoadedWaveform(WaveformData::Shared waveform, int64_t requestedSwapSeq,
                                             std::optional<double> leadInSec)
{
    // Another song was put in while the audio was read: the summary is not its.
    if (requestedSwapSeq != m_documentSwapSeq)
        return;
    // Set before the waveform, whose change redraws it at this lead-in.
    setWaveformLeadInSec(leadInSec);
    setWaveform(std::move(waveform));
    calibrateAgainstWaveform();
}

// --- Calibration and lead-in --------------------------------------------

void PianoRollViewModel::calibrateAgainst(double durationSec)
{
    if (!(durationSec > 0.0) || !m_editedPitchCurve)
        return;
    PitchCurve edited = *m_editedPitchCurve;
    const double kept = edited.frameIntervalSec;
    const double interval = edited.calibrate(durationSec);
    const qsizetype frames = edited.frequencies.size();
    // The vocoders' intervals lie 25 % or more apart, so a take sung along
    // the curve comes within a few percent of one of them; a take further
    // off lies about its length (a rate or channel count its samples do not
    // have), and timing the curve by it would squeeze or stretch it.
    if (frames > 0 && std::abs(durationSec / static_cast<double>(frames) - interval) >
                          kCalibrationTolerance * interval) {
        qWarning().noquote() << formatText(
            QStringLiteral("[F0 calibrate] ⚠ the take's length (%.3f s) does not match the "
                           "curve's (%ld frames × %.3f ms = %.3f s); frameInterval kept"),
            {durationSec, static_cast<long long>(frames), kept * 1000.0,
             kept * static_cast<double>(frames)});
        return;
    }
    setEditedPitchCurve(std::move(edited));
    if (m_originalPitchCurve) {
        PitchCurve original = *m_originalPitchCurve;
        original.calibrate(durationSec);
        setOriginalPitchCurve(std::move(original));
    }
    setF0Calibrated(true);
    qInfo().noquote() << formatText(
        QStringLiteral("[F0 calibrate] frameInterval = %.3f ms, frames = %ld, curve = %.3f s, audio = %.3f s"),
        {interval * 1000.0, static_cast<long long>(frames),
         interval * static_cast<double>(frames), durationSec});
}

void PianoRollViewModel::calibrateAgainstWaveform()
{
    if (m_f0Calibrated || !m_waveform || m_waveform->totalFrames() < 1)
        return;
    const double duration = audioDuration(*m_waveform);
    if (duration > 0.0)
        calibrateAgainst(duration);
}

std::optional<int64_t> PianoRollViewModel::effectiveFirstNoteTick() const
{
    return m_f0ScoreFirstTick ? m_f0ScoreFirstTick : firstNoteTick(m_document);
}

void PianoRollViewModel::updateDisplayOffset(std::optional<int64_t> firstTick)
{
    if (firstTick)
        setF0ScoreFirstTick(firstTick);
    const std::optional<int64_t> tick = effectiveFirstNoteTick();
    setF0DisplayOffsetSec(leadInSeconds(m_document, tick, sortedTempoMap()));
    qInfo().noquote() << formatText(
        QStringLiteral("[F0 offset] lead-in from score = %.3f s (firstNoteTick=%@)"),
        {m_f0DisplayOffsetSec, tick ? QString::number(*tick) : QStringLiteral("nil")});
}

// --- Phoneme boundaries -------------------------------------------------

std::optional<qsizetype> PianoRollViewModel::phonemeBoundary(double nearX, double tolerance)
{
    if (!m_phonemes || !showsTake())
        return std::nullopt;
    return phonemeBoundaryNear(m_phonemes->phonemes, nearX, tolerance, m_f0DisplayOffsetSec,
                               pixelsPerTick(), [this](double s) { return tick(s); });
}

void PianoRollViewModel::movePhonemeBoundary(qsizetype index, double seconds)
{
    if (!m_phonemes || !showsTake())
        return;
    std::optional<QList<Phoneme>> moved = movedPhonemeBoundary(m_phonemes->phonemes, index, seconds);
    if (!moved)
        return;
    PhonemeList rows;
    rows.phonemes = std::move(*moved);
    // The timing is the take's, not the song file's: the song stays as saved.
    setPhonemes(std::move(rows));
}

} // namespace orvel
