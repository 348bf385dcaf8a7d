/*
 * Holds the open song and its editing state, and sends each write of the song through one function
 * that announces it and then repairs what depends on it: track index, zoom, scroll and validation
 * revision. An undoable edit first saves the state it replaces on the undo stack and then writes;
 * the write itself records no step and leaves the dirty flag alone. Undo and redo share one
 * routine that moves an entry between the two stacks, trading its saved state for the live one.
 * Setters notify at once, so observers see the order of writes.
 */
#include "editor/piano_roll_view_model.h"

#include "editor/arrangement/mix_signature.h"
#include "editor/live_check/live_validation_worker.h"
#include "editor/voices/voice_color_store.h"
#include "validation/score_check.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kMinArrangeZoom = 4.0;
constexpr double kMaxArrangeZoom = 320.0;
constexpr double kDefaultPixelsPerBeat = 80.0;
const QString kPitchCurveLabelPrefix = QStringLiteral("F0 / ");

MusicDocument startingDocument()
{
    MusicDocument document;
    document.madeAsNewProject = true;
    return document;
}

QList<QUuid> trackIds(const MusicDocument &document)
{
    QList<QUuid> ids;
    ids.reserve(document.tracks.size());
    for (const MusicTrack &track : document.tracks)
        ids.append(track.id);
    return ids;
}

// Newest first: 25 entries with a count of 20 give indices 24 down to 5. The index must be signed,
// since an empty stack starts the loop at -1.
QStringList newestLabels(const QList<UndoEntry> &stack, int count)
{
    QStringList labels;
    const qsizetype stop = std::max<qsizetype>(0, stack.size() - count);
    for (qsizetype i = stack.size() - 1; i >= stop; --i)
        labels.append(stack[i].label);
    return labels;
}

} // namespace

// The zoom is read through m_defaults because the parameter is empty after the move. This relies
// on m_defaults being declared before m_arrangePixelsPerBeat, as members are initialised in
// declaration order.
PianoRollViewModel::PianoRollViewModel(std::shared_ptr<QSettings> defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_document(startingDocument())
    , m_arrangePixelsPerBeat(initialArrangeZoom(m_defaults.get()))
{
}

PianoRollViewModel::PianoRollViewModel(std::shared_ptr<QSettings> defaults, VoiceColorStore &voiceColors,
                                       QObject *parent)
    : PianoRollViewModel(std::move(defaults), parent)
{
    m_voiceColors = &voiceColors;
}

PianoRollViewModel::~PianoRollViewModel() = default;

VoiceColorStore &PianoRollViewModel::voiceColors() const
{
    return m_voiceColors ? *m_voiceColors : VoiceColorStore::shared();
}

double PianoRollViewModel::initialArrangeZoom(QSettings *defaults)
{
    if (!defaults)
        return kDefaultArrangePixelsPerBeat;
    const QVariant stored = defaults->value(QLatin1String(kArrangeZoomKey));
    if (!stored.isValid())
        return kDefaultArrangePixelsPerBeat;
    bool isNumber = false;
    double value = stored.toDouble(&isNumber);
    // Text that is no number counts as 0 and so clamps to 4, while a stored NaN or infinity falls
    // back to 32. A stored 500 comes back as 320.
    if (!isNumber)
        value = 0.0;
    if (!std::isfinite(value))
        return kDefaultArrangePixelsPerBeat;
    return std::clamp(value, kMinArrangeZoom, kMaxArrangeZoom);
}

// --- The song -----------------------------------------------------------

void PianoRollViewModel::setDocument(MusicDocument document)
{
    Q_EMIT propertyAboutToChange(Property::document);
    // The replaced song is kept for the comparison in documentDidChange. That step runs after the
    // notification, so a handler of propertyChanged can still meet a track index past the end of
    // the new track list.
    MusicDocument previous = std::exchange(m_document, std::move(document));
    Q_EMIT propertyChanged(Property::document);
    documentDidChange(previous);
}

void PianoRollViewModel::documentDidChange(const MusicDocument &previous)
{
    const QList<QUuid> before = trackIds(previous);
    const QList<QUuid> after = trackIds(m_document);
    // The lists are compared in order, so moving a track counts as a change just as adding or
    // removing one does.
    if (before != after) {
        // Another song or other tracks: the notes of the last drag are not
        // held on for them.
        m_noteShifts.clear();
        if (!m_keepZoomThroughTrackChanges)
            setPixelsPerBeat(kDefaultPixelsPerBeat);
        const bool anyKept = std::any_of(after.cbegin(), after.cend(),
                                         [&](const QUuid &id) { return before.contains(id); });
        // With at least one track kept, the scroll is only pulled back inside the new content
        // width; a song that shares no track with the last starts at 0.
        assignArrangeScrollX(anyKept ? clampedArrangeScroll(m_arrangeScrollX) : 0.0);
    }
    const qsizetype trackCount = m_document.tracks.size();
    // Index 3 with two tracks left becomes 1; without tracks it becomes 0, which names none. This
    // comes before the check below, which reads both songs at the settled index.
    if (m_currentTrackIndex >= trackCount)
        setCurrentTrackIndex(std::max<qsizetype>(0, trackCount - 1));
    // A write that leaves everything the check reads as it was (a fader, a
    // velocity, a rename) asks for no check.
    if (!ScoreCheck::readsSame(previous, m_currentTrackIndex, m_document, m_currentTrackIndex))
        bumpValidationRevision();
}

MusicTrack PianoRollViewModel::currentTrack() const
{
    if (m_currentTrackIndex >= 0 && m_currentTrackIndex < m_document.tracks.size())
        return m_document.tracks[m_currentTrackIndex];
    return MusicTrack{};
}

void PianoRollViewModel::setCurrentTrack(const MusicTrack &track)
{
    if (m_currentTrackIndex < 0 || m_currentTrackIndex >= m_document.tracks.size())
        return;
    // The edit goes into a copy so that setDocument still finds the earlier song in m_document to
    // compare with.
    MusicDocument edited = m_document;
    edited.tracks[m_currentTrackIndex] = track;
    setDocument(std::move(edited));
    setIsDirty(true);
}

void PianoRollViewModel::bumpValidationRevision()
{
    ++m_validationRevision;
    Q_EMIT validationRevisionChanged();
}

bool PianoRollViewModel::currentTrackIsChecked() const
{
    return ScoreCheck::readsCurrentTrack(m_document);
}

void PianoRollViewModel::invalidateValidation()
{
    bumpValidationRevision();
}

// --- Arrangement zoom ---------------------------------------------------

void PianoRollViewModel::setArrangePixelsPerBeat(double value)
{
    const double zoom = std::isfinite(value) ? std::clamp(value, kMinArrangeZoom, kMaxArrangeZoom)
                                             : kDefaultArrangePixelsPerBeat;
    // The new zoom is stored before the scroll is clamped, because the content width that limits
    // the scroll is computed from it.
    write<WriteRule::Silent>(Property::arrangePixelsPerBeat, m_arrangePixelsPerBeat, zoom);
    if (m_defaults)
        m_defaults->setValue(QLatin1String(kArrangeZoomKey), zoom);
    assignArrangeScrollX(clampedArrangeScroll(m_arrangeScrollX));
}

double PianoRollViewModel::clampedArrangeScroll(double scroll) const
{
    if (!std::isfinite(scroll))
        return 0.0;
    // Content narrower than the viewport leaves no room to scroll, so the limit is 0 rather than
    // negative.
    const double largest = std::max(0.0, arrangeContentWidth() - arrangeViewportWidth);
    const double clamped = std::min(scroll, largest);
    return clamped < 0.0 ? 0.0 : clamped;
}

double PianoRollViewModel::arrangeContentWidth() const
{
    const double ppq = static_cast<double>(std::max<int64_t>(m_document.ppq, 1));
    const double bar = static_cast<double>(m_document.ticksPerBar());
    const double end = static_cast<double>(m_songEnd.endTick(m_document));
    // The width covers 16 bars, or the song's end plus 8 bars if that is longer, and 16 beats
    // more. At ppq 480, 1920 ticks a bar, an end at 0 and zoom 32, that is 38400 ticks or 2560
    // pixels.
    return (m_arrangePixelsPerBeat / ppq) * (std::max(16.0 * bar, end + 8.0 * bar) + 16.0 * ppq);
}

// --- Selection of track and loop ----------------------------------------

void PianoRollViewModel::clearLoop()
{
    // Switched off first, so no observer sees an enabled loop with a half-cleared range.
    setLoopEnabled(false);
    setLoopStartTick(0);
    setLoopEndTick(0);
}

void PianoRollViewModel::selectTrack(qsizetype index)
{
    if (index < 0 || index >= m_document.tracks.size() || index == m_currentTrackIndex)
        return;
    setCurrentTrackIndex(index);
    setSelectedNoteIDs({});
}

// --- Snapshot undo ------------------------------------------------------

void PianoRollViewModel::appendUndo(UndoEntry entry)
{
    QList<UndoEntry> stack = m_undoStack;
    stack.append(std::move(entry));
    if (stack.size() > kUndoLimit)
        stack.removeFirst();
    setUndoStack(std::move(stack));
    // Every edit passes here: an empty redo history stays unannounced.
    if (!m_redoStack.isEmpty())
        setRedoStack({});
}

void PianoRollViewModel::pushUndo(const QString &label)
{
    // Inside a group nothing is recorded and the redo history stays as it is. Outside one, the
    // call must precede the change, since it saves m_document as it stands.
    if (m_undoGroupDepth != 0)
        return;
    appendUndo(UndoEntry::doc(m_document, label));
}

void PianoRollViewModel::pushF0Undo(const QString &label)
{
    if (!m_editedPitchCurve)
        return;
    // Only the frequencies are saved; restoring takes the frame interval from the curve loaded at
    // that time. An open undo group does not suppress this step.
    appendUndo(UndoEntry::f0(m_editedPitchCurve->frequencies, kPitchCurveLabelPrefix + label));
}

void PianoRollViewModel::pushTimingUndo(const QString &label)
{
    if (!m_phonemes)
        return;
    appendUndo(UndoEntry::timing(m_phonemes->phonemes, label));
}

void PianoRollViewModel::undo()
{
    QList<UndoEntry> source = m_undoStack;
    QList<UndoEntry> target = m_redoStack;
    restoreFrom(source, target, true);
}

void PianoRollViewModel::redo()
{
    QList<UndoEntry> source = m_redoStack;
    QList<UndoEntry> target = m_undoStack;
    restoreFrom(source, target, false);
}

// One procedure for both directions: take the newest entry of the source,
// give the target the state it replaces, and restore the entry's state.
void PianoRollViewModel::restoreFrom(QList<UndoEntry> &source, QList<UndoEntry> &target,
                                     bool fromUndo)
{
    auto storeSource = [&] { fromUndo ? setUndoStack(source) : setRedoStack(source); };
    auto storeTarget = [&] { fromUndo ? setRedoStack(target) : setUndoStack(target); };
    if (source.isEmpty()) {
        storeSource();
        return;
    }
    UndoEntry entry = source.takeLast();
    storeSource();
    ++m_historyRestores;
    switch (entry.kind()) {
    case UndoEntry::Kind::Doc: {
        // A voice's colour lives in the voice colour store, outside the
        // history: the restored tracks show the colour their voice has now.
        MusicDocument restored = withVoiceColors(std::get<MusicDocument>(std::move(entry.payload)));
        // Appended directly, because appendUndo would clear the redo history. The label travels
        // with the state, so the step keeps its name in both directions.
        target.append(UndoEntry::doc(m_document, entry.label));
        storeTarget();
        // Compared before the write, while m_document is still the replaced song; the callback
        // runs after it and so finds the restored mix.
        const bool mixChanged = mixSignature(restored) != mixSignature(m_document);
        setDocument(std::move(restored));
        if (mixChanged && onTrackMixChanged)
            onTrackMixChanged();
        break;
    }
    case UndoEntry::Kind::F0: {
        // A failed pitch-curve load cleared the curve: the step has nothing to restore.
        if (!m_editedPitchCurve)
            return;
        // The entry has already left the source, so the early return above drops it without adding
        // anything to the target.
        target.append(UndoEntry::f0(m_editedPitchCurve->frequencies, entry.label));
        storeTarget();
        PitchCurve curve;
        curve.frequencies = std::get<QList<float>>(std::move(entry.payload));
        curve.frameIntervalSec = m_editedPitchCurve->frameIntervalSec;
        setEditedPitchCurve(std::move(curve));
        break;
    }
    case UndoEntry::Kind::Timing: {
        if (!m_phonemes)
            return;
        target.append(UndoEntry::timing(m_phonemes->phonemes, entry.label));
        storeTarget();
        PhonemeList rows;
        rows.phonemes = std::get<QList<Phoneme>>(std::move(entry.payload));
        setPhonemes(std::move(rows));
        break;
    }
    }
}

QStringList PianoRollViewModel::undoHistoryLabels() const
{
    return newestLabels(m_undoStack, kHistoryMenuLength);
}

QStringList PianoRollViewModel::redoHistoryLabels() const
{
    return newestLabels(m_redoStack, kHistoryMenuLength);
}

void PianoRollViewModel::resetUndoHistory()
{
    setUndoStack({});
    setRedoStack({});
    m_selectedNotes = {}; // lets the notes of the song before go
    m_wholeTrackSelected = {};
    // A waveform load requested under an earlier count is dropped when it finishes, so its audio
    // does not land on the new song.
    ++m_documentSwapSeq;
    forgetLiveIssues();
}

bool PianoRollViewModel::performDocumentEdit(const QString &label, MusicDocument edited)
{
    // Taken before the write so the old mix can be compared with the new one afterwards.
    const QStringList mixBefore = mixSignature(m_document);
    pushUndo(label);
    setDocument(std::move(edited));
    setIsDirty(true);
    if (mixSignature(m_document) != mixBefore && onTrackMixChanged)
        onTrackMixChanged();
    return true;
}

void PianoRollViewModel::openUndoGroup(const QString &label)
{
    // Recorded before the depth rises, or the group would suppress its own step. A nested group
    // finds the depth above 0 and adds none, leaving the outermost step to cover everything.
    pushUndo(label);
    setUndoGroupDepth(m_undoGroupDepth + 1);
}

void PianoRollViewModel::closeUndoGroup()
{
    // A close without a matching open stays at 0; a negative depth would make pushUndo refuse
    // every later step.
    setUndoGroupDepth(std::max<int64_t>(0, m_undoGroupDepth - 1));
}

void PianoRollViewModel::recordPendingMixUndo()
{
    if (!pendingMixUndoLabel)
        return;
    // The label is cleared as it is taken, so further changes of the same drag return early above.
    const QString label = *std::exchange(pendingMixUndoLabel, std::nullopt);
    pushUndo(label);
}

} // namespace orvel
