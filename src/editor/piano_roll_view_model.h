#pragma once

#include "audio/waveform_data.h"
#include "base/app_language.h"
#include "base/observed_write.h"
#include "editor/arrangement/arrange_x_mapping.h"
#include "editor/rulers/bar_boundary.h"
#include "editor/rulers/bar_map_cache.h"
#include "editor/canvas/collapse_cache.h"
#include "editor/notes/note_fingerprint.h"
#include "editor/notes/note_inspector_contents.h"
#include "editor/live_check/note_issue.h"
#include "editor/song_end_cache.h"
#include "editor/synthesis_results/synthesis_changes.h"
#include "editor/rulers/tempo_map_cache.h"
#include "editor/rulers/time_grid.h"
#include "editor/undo_entry.h"
#include "model/conversion_log_entry.h"
#include "model/music_document.h"
#include "model/phoneme_list.h"
#include "model/piano_roll_tool.h"
#include "model/pitch_curve.h"
#include "model/quantize_value.h"
#include "model/scale_assist.h"
#include "model/validation_issue.h"
#include "synthesis/synthesis_log_analysis.h"
#include "validation/score_check.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace orvel {

class LiveValidationWorker;
class VoiceColorStore;

// The observed state of the editing model, one row per property:
//   rule     Silent: a write of an equal value notifies nobody.
//            EveryWrite: every write notifies (values that are not compared).
//   type, getter, setter, initial value.
// The song itself (`document`) and the arrangement zoom have hand-written
// accessors below because their writes do more than store.
// clang-format off
#define ORVEL_PIANO_ROLL_PROPERTIES(X) \
    X(Silent,     qsizetype,                        currentTrackIndex,       setCurrentTrackIndex,       0) \
    X(Silent,     std::optional<QString>,           filePath,                setFilePath,                {}) \
    X(Silent,     bool,                             isDirty,                 setIsDirty,                 false) \
    X(Silent,     int64_t,                          canvasClipGeneration,    setCanvasClipGeneration,    0) \
    X(Silent,     double,                           pixelsPerBeat,           setPixelsPerBeat,           80.0) \
    X(Silent,     double,                           noteHeight,              setNoteHeight,              14.0) \
    X(Silent,     double,                           arrangeScrollX,          assignArrangeScrollX,       0.0) \
    X(Silent,     PianoRollTool,                    currentTool,             setCurrentTool,             PianoRollTool::Arrow) \
    X(Silent,     QuantizeValue,                    quantizeValue,           setQuantizeValue,           QuantizeValue::Sixteenth) \
    X(Silent,     QuantizeValue,                    defaultNoteLength,       setDefaultNoteLength,       QuantizeValue::Quarter) \
    X(Silent,     ScaleAssist,                      scaleAssist,             setScaleAssist,             {}) \
    X(Silent,     bool,                             scaleOnlyDisplay,        setScaleOnlyDisplay,        false) \
    X(Silent,     QList<ValidationIssue>,           liveIssues,              setLiveIssues,              {}) \
    X(Silent,     bool,                             liveValidationRan,       setLiveValidationRan,       false) \
    X(Silent,     bool,                             newSongUnchecked,        setNewSongUnchecked,        false) \
    X(Silent,     QList<ConversionLogEntry>,        conversionLog,           setConversionLog,           {}) \
    X(Silent,     std::optional<QUuid>,             pendingScrollToNoteID,   setPendingScrollToNoteID,   {}) \
    X(Silent,     std::optional<int64_t>,           pendingScrollToTick,     setPendingScrollToTick,     {}) \
    X(Silent,     std::optional<QUuid>,             expandedVoiceTrackID,    setExpandedVoiceTrackID,    {}) \
    X(Silent,     NoteIssueMap,                     noteIssues,              setNoteIssues,              {}) \
    X(EveryWrite, std::optional<MusicDocument>,     lastSynthesisExport,     setLastSynthesisExport,     {}) \
    X(EveryWrite, QList<NoteNumberMapping>,         lastSynthesisLogMapping, setLastSynthesisLogMapping, {}) \
    X(Silent,     QSet<QUuid>,                      selectedNoteIDs,         setSelectedNoteIDs,         {}) \
    X(Silent,     int64_t,                          playheadTick,            setPlayheadTick,            0) \
    X(Silent,     bool,                             isPlaying,               setIsPlaying,               false) \
    X(Silent,     bool,                             loopEnabled,             setLoopEnabled,             false) \
    X(Silent,     int64_t,                          loopStartTick,           setLoopStartTick,           0) \
    X(Silent,     int64_t,                          loopEndTick,             setLoopEndTick,             0) \
    X(EveryWrite, WaveformData::Shared,             waveform,                setWaveform,                {}) \
    X(Silent,     std::optional<double>,            waveformLeadInSec,       setWaveformLeadInSec,       {}) \
    X(Silent,     bool,                             showWaveform,            setShowWaveform,            true) \
    X(EveryWrite, std::optional<PitchCurve>,        originalPitchCurve,      setOriginalPitchCurve,      {}) \
    X(EveryWrite, std::optional<PitchCurve>,        editedPitchCurve,        setEditedPitchCurve,        {}) \
    X(Silent,     std::optional<QUuid>,             pitchCurveTrackID,       setPitchCurveTrackID,       {}) \
    X(Silent,     bool,                             showPitchCurve,          setShowPitchCurve,          true) \
    X(Silent,     std::optional<QString>,           f0FilePath,              setF0FilePath,              {}) \
    X(Silent,     QList<NoteFingerprint>,           synthSnapshot,           setSynthSnapshot,           {}) \
    X(Silent,     QList<QUuid>,                     synthSnapshotTracks,     setSynthSnapshotTracks,     {}) \
    X(Silent,     std::optional<PhonemeList>,       phonemes,                setPhonemes,                {}) \
    X(Silent,     std::optional<PhonemeList>,       originalPhonemes,        setOriginalPhonemes,        {}) \
    X(Silent,     bool,                             showPhonemes,            setShowPhonemes,            true) \
    X(Silent,     std::optional<QString>,           timingFilePath,          setTimingFilePath,          {}) \
    X(Silent,     bool,                             timingEditMode,          setTimingEditMode,          false) \
    X(Silent,     bool,                             f0EditMode,              setF0EditMode,              false) \
    X(Silent,     double,                           f0BrushHalfSec,          setF0BrushHalfSec,          0.02) \
    X(Silent,     bool,                             f0Calibrated,            setF0Calibrated,            false) \
    X(Silent,     std::optional<double>,            takeAudioSeconds,        setTakeAudioSeconds,        {}) \
    X(Silent,     double,                           f0DisplayOffsetSec,      setF0DisplayOffsetSec,      0.0) \
    X(Silent,     std::optional<int64_t>,           f0ScoreFirstTick,        setF0ScoreFirstTick,        {}) \
    X(Silent,     bool,                             editorPopoverOpen,       setEditorPopoverOpen,       false) \
    X(Silent,     int64_t,                          f0TransposeSemitones,    setF0TransposeSemitones,    0) \
    X(Silent,     bool,                             f0BrushDragInProgress,   setF0BrushDragInProgress,   false) \
    X(Silent,     std::optional<double>,            f0LastBrushSec,          setF0LastBrushSec,          {}) \
    X(Silent,     std::optional<double>,            f0LastBrushPitch,        setF0LastBrushPitch,        {}) \
    X(Silent,     std::optional<QUuid>,             lyricEditingNoteID,      setLyricEditingNoteID,      {}) \
    X(Silent,     std::optional<QRectF>,            lyricEditingAnchorRect,  setLyricEditingAnchorRect,  {}) \
    X(Silent,     QString,                          lyricEditingText,        setLyricEditingText,        {}) \
    X(EveryWrite, QList<UndoEntry>,                 undoStack,               setUndoStack,               {}) \
    X(EveryWrite, QList<UndoEntry>,                 redoStack,               setRedoStack,               {}) \
    X(Silent,     double,                           velocityLaneHeight,      setVelocityLaneHeight,      100.0) \
    X(Silent,     int64_t,                          undoGroupDepth,          setUndoGroupDepth,          0) \
    X(Silent,     QList<NoteEvent>,                 clipboard,               setClipboard,               {})
// clang-format on

// The editing model: the open song and every piece of editing state around
// it. Views, the mixer, the issues window and the AI channel read the song
// through it and change it only through its operations. Main thread only.
//
// Observation: every observed property announces a write with
// propertyAboutToChange(p) before the store and propertyChanged(p) after it,
// following its row's rule above. Plain members (the canvas's scroll view, the
// saved canvas origin, the arrangement's viewport width, the swap counter,
// the callbacks and the pending mixer label) notify nobody.
class PianoRollViewModel : public QObject
{
    Q_OBJECT

public:
    using NoteIssueMap = QHash<QUuid, NoteIssue>;

    enum class Property {
        document,
        arrangePixelsPerBeat,
#define ORVEL_PROPERTY_ENUM(rule, Type, name, setter, initial) name,
        ORVEL_PIANO_ROLL_PROPERTIES(ORVEL_PROPERTY_ENUM)
#undef ORVEL_PROPERTY_ENUM
    };

    static constexpr int kUndoLimit = 100;
    static constexpr int kHistoryMenuLength = 20;
    static constexpr double kDefaultArrangePixelsPerBeat = 32.0;
    static constexpr const char *kArrangeZoomKey = "orvel.editor.arrangePixelsPerBeat";

    // `defaults` holds the persisted arrangement zoom. Pass none for an
    // automation run: the zoom then starts at 32 and is never stored. Voice
    // colours come from the application's shared store.
    explicit PianoRollViewModel(std::shared_ptr<QSettings> defaults, QObject *parent = nullptr);
    // The same with the given voice colour store, which must outlive the model.
    PianoRollViewModel(std::shared_ptr<QSettings> defaults, VoiceColorStore &voiceColors,
                       QObject *parent = nullptr);
    ~PianoRollViewModel() override;

    // --- Observed state ---------------------------------------------------
#define ORVEL_PROPERTY_ACCESSORS(rule, Type, name, setter, initial)                                \
    const Type &name() const { return m_##name; }                                                  \
    void setter(Type value) { write<WriteRule::rule>(Property::name, m_##name, std::move(value)); }
    ORVEL_PIANO_ROLL_PROPERTIES(ORVEL_PROPERTY_ACCESSORS)
#undef ORVEL_PROPERTY_ACCESSORS

    // The open song. Every write notifies and then runs the after-change step.
    const MusicDocument &document() const { return m_document; }
    void setDocument(MusicDocument document);

    // Arrangement zoom, 4...320 points per quarter note; a write that is not
    // finite becomes 32. Every write is persisted and re-clamps the scroll.
    double arrangePixelsPerBeat() const { return m_arrangePixelsPerBeat; }
    void setArrangePixelsPerBeat(double value);

    // --- Plain members ----------------------------------------------------
    QPointer<QObject> canvasClipView;
    std::optional<QPointF> savedCanvasOrigin;
    double arrangeViewportWidth = 0.0;
    std::function<void(QUuid source, QUuid copy)> onTrackDuplicated;
    std::function<void()> onTrackMixChanged;
    std::optional<QString> pendingMixUndoLabel;
    int64_t documentSwapSeq() const { return m_documentSwapSeq; }
    // Per-voice colours, shared with every view that colours notes or tracks.
    VoiceColorStore &voiceColors() const;

    // --- The song and the current track -----------------------------------
    // The track being edited, or a fresh "Track 1" outside the song when the
    // index names none. Writing replaces that track and marks the song dirty;
    // a write while the index names no track changes nothing.
    MusicTrack currentTrack() const;
    void setCurrentTrack(const MusicTrack &track);

    // Raised on every change the live check can see: a write of the song
    // that changes what the check reads (not a velocity that stays at 1 or
    // more, a track's name, colour, volume or pan), a change of the current
    // track while it stands in for the sung tracks, and
    // invalidateValidation(). The live issues follow it.
    uint64_t validationRevision() const { return m_validationRevision; }
    // For inputs of the check that live outside the song (the voice ranges).
    void invalidateValidation();

    // Switches the loop off and empties its range.
    void clearLoop();
    // Makes the track at `index` current and clears the note selection;
    // nothing for an index that names no track or is already current.
    void selectTrack(qsizetype index);

    // --- Snapshot undo ----------------------------------------------------
    void pushUndo(const QString &label);
    void pushF0Undo(const QString &label);
    void pushTimingUndo(const QString &label);
    void undo();
    void redo();
    QStringList undoHistoryLabels() const;
    QStringList redoHistoryLabels() const;
    // Another song has taken the editor's place: the undo history starts
    // empty, and the live issues and note marks, which were of the song
    // before, are dropped until a check of this one lands (newSongUnchecked).
    void resetUndoHistory();
    // Counts the undos and redos that put a state back. A gesture that
    // records one step for all its changes (a drag, a brush stroke, a run
    // of tempo taps) compares it with the count at its step: an undo or a
    // redo from elsewhere (the AI channel) mid-gesture ends that step, and
    // the rest of the gesture records its own.
    uint64_t historyRestores() const { return m_historyRestores; }
    // Records one step and puts `edited` in; the AI channel's way to edit.
    bool performDocumentEdit(const QString &label, MusicDocument edited);
    // Grouped operations: records the group's own step, then suppresses the
    // song steps of the edits inside until the matching close.
    void openUndoGroup(const QString &label);
    void closeUndoGroup();
    // Called by a mixer edit right before a change that alters a track's
    // volume or pan: the first such change of a drag records the step the
    // drag announced in pendingMixUndoLabel; later ones record nothing.
    void recordPendingMixUndo();

    // --- Synthesis snapshot and change tracking ---------------------------
    // The snapshot holds, and is compared with, the notes of the tracks the
    // take sang (synthSnapshotTracks, which a run sets before its curve
    // loads); with none named, those of the unmuted tracks.
    void storeSynthesisSnapshot();
    QSet<QUuid> notesChangedSinceSynthesis() const;
    QList<NoteFingerprint> notesRemovedSinceSynthesis() const;
    QList<TimeRange> changedTimeRangesSinceSynthesis();
    // Whether the edited curve ends short of the audio it was sung with,
    // and by how many seconds. That audio is the curve's own track's
    // (takeAudioSeconds) when its length was read; else the waveform.
    // After a mix the waveform runs as long as the longest voice, which
    // says nothing about where one track's curve should end.
    bool isEditedF0ShorterThanAudio() const;
    double audioSecondsBeyondEditedF0() const;
    // Marks the notes a failed run's log blames. `analyse` reads the log
    // against the song as it was exported (the synthesis gate's analysis).
    using LogAnalyser =
        std::function<SynthesisLogAnalysis(const QStringList &log, const MusicDocument &)>;
    void markNotesFromSynthesisLog(const QStringList &log, const LogAnalyser &analyse);

    // --- Synthesis results ------------------------------------------------
    // The take loaded here (its waveform, pitch curves and phoneme timing)
    // is the shown track's: the current track is the one its curve was sung
    // for, or the curve names no track. Another track shows none of it, and
    // the pitch and timing tools leave it alone there.
    bool showsTake() const;
    // The pitch-curve and timing edit modes as they act on the shown track:
    // the stored flag where the take is shown, off elsewhere (the flag is
    // kept for the take's own track).
    bool f0EditActive() const { return m_f0EditMode && showsTake(); }
    bool timingEditActive() const { return m_timingEditMode && showsTake(); }
    void loadSynthesizedF0(const QString &path, int64_t transposeSemitones,
                           std::optional<int64_t> scoreFirstTick,
                           const std::optional<QString> &audioPath);
    void loadSynthesizedTiming(const QString &path, std::optional<int64_t> scoreFirstTick);
    bool reloadSynthesizedF0(int64_t transposeSemitones);
    // Writes the edited curve (when asked) and timing back before a
    // re-synthesis; returns the text to show on failure.
    std::optional<QString> saveEditedF0AndTiming(bool writePitchCurve,
                                                 const std::function<void(const QString &)> &progress);
    bool isTimingEdited() const;
    // The pitch curve and phonemes the last run sang: those a full run
    // loaded (or a re-synthesis of the timing reloaded), or those a
    // successful re-synthesis wrote at its start. An edit is unsung while it
    // differs from them, so a run from the score would replace something
    // never heard; undo, redo and a reset that bring the sung values back
    // leave nothing unsung.
    struct UnsungEdits {
        bool pitch = false;  // isF0Edited, and the edited curve is not the one sung
        bool timing = false; // isTimingEdited, and the phonemes are not the ones sung
        bool any() const { return pitch || timing; }
    };
    UnsungEdits unsungEdits() const;
    // A re-synthesis that succeeded sang these; none leaves that part as it was.
    void recordSungEdits(const std::optional<QList<float>> &frequencies,
                         const std::optional<QList<Phoneme>> &phonemes);
    // Summarises the sung audio in the background and applies the result on
    // the main thread, unless another song was swapped in since
    // `requestedSwapSeq`. The future finishes once the result was applied or
    // dropped. `leadInSec` is the lead-in of a mix of several takes
    // (MixPlacement); none for the take whose curve and timing are loaded,
    // which shares their lead-in.
    QFuture<void> loadWaveform(const QString &path, int64_t requestedSwapSeq,
                               std::optional<double> leadInSec = std::nullopt);
    void applyLoadedWaveform(WaveformData::Shared waveform, int64_t requestedSwapSeq,
                             std::optional<double> leadInSec = std::nullopt);
    // Seconds of the waveform's audio before the song's tick 0.
    double waveformOffsetSec() const { return m_waveformLeadInSec.value_or(m_f0DisplayOffsetSec); }
    std::optional<qsizetype> phonemeBoundary(double nearX, double tolerance);
    void movePhonemeBoundary(qsizetype index, double seconds);

    // --- Time, grid and tempo map -----------------------------------------
    const QList<TempoEvent> &sortedTempoMap();
    double seconds(int64_t tick);
    int64_t tick(double seconds);
    int64_t floorTickToGrid(int64_t tick) const;
    int64_t snapTick(int64_t tick) const;
    int64_t ticksPerBeat(int64_t tick) const;
    BarAndBeat barAndBeat(int64_t tick) const;
    static QList<BarBoundary> barBoundaries(const QList<TimeSignatureEvent> &signatures,
                                            int64_t ppq, int64_t from, int64_t to);

    // --- Canvas geometry and arrangement mapping --------------------------
    double pixelsPerTick() const;
    bool isRowCollapseActive() const;
    QList<int> visiblePitches();
    double y(int64_t pitch);
    int64_t pitch(double y);
    qsizetype collapsedRow(int64_t pitch);
    const CollapseCache &refreshCollapseCache();
    double canvasHeight();
    double canvasWidth() const;
    double secondsAtX(double x);
    void zoomInHorizontally();
    void zoomOutHorizontally();
    void zoomInVertically();
    void zoomOutVertically();
    ArrangeXMapping arrangeXMapping() const;
    double arrangeContentWidth() const;
    void setArrangeScrollX(double x);
    void zoomArrange(double factor, std::optional<double> anchorX);
    void scrollArrangeToPlayhead(bool force);

    // --- Selection and loop range -----------------------------------------
    QList<NoteEvent> selectedNotes() const;
    // The first selected note in the track's order, found without listing
    // the rest: what the panel's read-out and the inspector's lyric show.
    std::optional<NoteEvent> firstSelectedNote() const;
    // What the note inspector shows of them: from the notes kept for the
    // selection while they are current, else by a walk of the track that
    // copies and keeps none (a drag of a whole track asks at every move).
    NoteInspectorContents::Outline selectedNotesOutline() const;
    void selectAllNotes();
    bool revealNote(const std::optional<QUuid> &noteID);
    bool hasValidLoopRange() const;
    bool isLoopActive() const;
    struct LoopLength
    {
        double bars = 0.0;
        double seconds = 0.0;
    };
    std::optional<LoopLength> loopLength();
    void beginLoopSelection(int64_t tick);
    void updateLoopSelection(int64_t anchor, int64_t current);
    void endLoopSelection();

    // --- Tempo, time-signature and key-signature edits --------------------
    // bpm: finite values held to 1...1000, others 120; numerator 1...64;
    // a denominator other than 1, 2, 4, 8, 16 or 32 becomes 4; fifths as given.
    void setTempo(int64_t tick, double bpm);
    void setTimeSignature(int64_t tick, int64_t numerator, int64_t denominator);
    void setKeySignature(int64_t tick, int64_t fifths);
    // The event at the start of the song can be edited but not removed.
    void removeTempo(int64_t tick);
    void removeTimeSignature(int64_t tick);
    void removeKeySignature(int64_t tick);
    // The song settings' tempo and key. Each change is one undo step, or,
    // inside a gesture (a tempo drag, a run of taps), the gesture's first
    // change records the one step of the whole gesture.
    void setSongTempo(double bpm);
    void setSongKeySignature(int64_t fifths);
    void beginSongSettingsGesture();
    void endSongSettingsGesture();
    // Major scale on the root of the song's first key; turns an off scale
    // assist to display. Nothing for a key beyond seven accidentals.
    void setScaleAssistFromKeySignature();

    // --- Copy, paste and splitting ----------------------------------------
    void copySelectedNotes();
    void pasteAtPlayhead();
    // Nothing unless the note is in the current track and `tick` lies strictly inside it.
    void splitNote(const NoteEvent &note, int64_t tick);

    // --- Note edits on the selection --------------------------------------
    void deleteNotes(const QSet<QUuid> &noteIDs);
    void transposeSelectedNotes(int64_t semitones);
    // Held to 1...tickCeiling ticks.
    void setDurationOfSelectedNotes(int64_t ticks);
    void setVelocityOfSelectedNotes(int64_t velocity);
    void setSlurOfSelectedNotes(bool slur);
    void removeSlursFromSelectedNotes();
    // Selected notes of every track: all lose their breath when every
    // selected note of the current track has one, otherwise all get one.
    void toggleBreathOfSelectedNotes();
    // One step only when some selected note's lyric differs (after NFC).
    // The lyric, the bulk lyrics and a track's name are kept without what a
    // song file cannot carry (UnicodeText::isXMLScalar), so they read back.
    void setLyricOfSelectedNotes(const QString &lyric);
    void addNote(const NoteEvent &note);
    // Replaces the note of that track with the same identifier; no undo
    // step (the canvas records the step of a whole drag).
    void updateNote(const NoteEvent &note, qsizetype trackIndex);
    // Replaces every note of that track whose identifier one of `notes`
    // carries, as one song write with one document notification; the rest
    // of `notes` is ignored. No undo step (the caller records the gesture's
    // step); the song is marked changed only when some note was found.
    void updateNotes(qsizetype trackIndex, const QList<NoteEvent> &notes);
    // Two lists of a track's notes of which `to` is `from` with every note
    // moved by `ticks` in time, its length and its place in the list kept.
    // Lookups built from one of the lists serve the other with the offset.
    struct NoteShift
    {
        NoteList from;
        NoteList to;
        int64_t ticks = 0;
    };
    // What the last group writes that moved every note of a track so made:
    // the last write's own shift and, when writes before it went on from
    // one another (the moves of one drag), the shift from the notes before
    // the first of them, which its undo and redo go back and forth across.
    const QList<NoteShift> &lastNoteShifts() const { return m_noteShifts; }
    void mergeSelectedNotes();
    // One mora per note of the current track, from its first note on.
    void applyBulkLyrics(const QString &text);

    // --- Inserting and deleting time --------------------------------------
    // Across the whole song and the loop range; nothing for a length below 1
    // (or, when deleting, a negative tick).
    void insertTime(int64_t tick, int64_t length);
    void deleteTime(int64_t tick, int64_t length);

    // --- Tracks -----------------------------------------------------------
    // Makes that track current, keeping the note selection.
    void selectTrack(const QUuid &trackID);
    // The voice list to show after a tap: none when the tapped one is open.
    static std::optional<QUuid> toggledTrackID(const QUuid &tapped, const std::optional<QUuid> &current);
    // A song holds at most the tracks a song file may hold when it is opened
    // again; adding, duplicating and inserting stop there.
    bool canAddTrack() const;
    // Appends a track ("Track N" without a name) and makes it current.
    std::optional<qsizetype> addTrack(const std::optional<QString> &name,
                                      const QString &characterName);
    void renameTrack(qsizetype index, const QString &name);
    void setTrackVoice(qsizetype index, const QString &characterName);
    // A voiced track's colour is its voice's: stored as the user's colour
    // for the voice and shown by every track of that voice, outside undo.
    void setTrackColor(const QString &colorHex, qsizetype index);
    void setCurrentTrackColor(const QString &colorHex);
    void applyVoiceColorOfTrack(qsizetype index);
    void applyVoiceColor(const QString &characterName);
    std::optional<qsizetype> duplicateTrack(qsizetype index);
    void insertTrack(const MusicTrack &track, qsizetype index);
    // The last track is never deleted.
    void deleteTrack(qsizetype index);

    // --- Track mix --------------------------------------------------------
    void toggleTrackMute(qsizetype index);
    void toggleTrackSolo(qsizetype index);
    // Volume held to 0...1.5, pan to -1...1; a value that is not finite is
    // ignored. A drag's first change records the step it announced.
    void setTrackVolume(double volume, qsizetype index);
    void setTrackPan(double pan, qsizetype index);

    // --- Live issues and fixes --------------------------------------------
    // Makes the live issues and marks those of a check of the song as it is
    // now (with the voice ranges and the interface language as they are
    // now): when they already are, only puts back the check's own marks
    // and issues should something else have replaced them; when that check
    // runs in the background, waits for it; otherwise checks here. No song
    // is checked twice.
    void refreshNoteIssues();
    // Asks for the check of the song as it is now without waiting for it:
    // a song of up to kForegroundCheckNotes notes is checked here, a longer
    // one in the background and its result applied when it arrives (a
    // result that is no longer current is shown all the same, its fixes
    // held back until the current one arrives). Nothing when that check is
    // shown or under way.
    void requestIssueRefresh();
    // The live issues are not those of a check of an earlier state of the
    // song (issues put in without a check count as current). While they
    // are, the fixes they offer are not to be applied.
    bool liveIssuesAreCurrent() const;
    // A check of the open song has landed: the live issues are this song's
    // (the first check of the program run, liveValidationRan, may have been
    // of a song opened before).
    bool openSongChecked() const { return m_liveValidationRan && !m_newSongUnchecked; }
    // While a check's issues replace the live issues (in the handlers of
    // that change), for each new issue the position of one that shows alike
    // (IssueRowsBefore) in `before`, when that is the list the check was
    // compared with; none otherwise.
    const std::vector<int> *liveIssuePositionsIn(const QList<ValidationIssue> &before) const;
    // How many live checks have run to their end so far, wherever they ran.
    uint64_t liveChecksRun() const;
    // A background check waits, runs, or has a result not yet applied or
    // dropped here.
    bool backgroundCheckOutstanding() const;
    // Longest song checked on the main thread when a check is only asked
    // for: a full check of this many notes fits well within a frame.
    static constexpr qsizetype kForegroundCheckNotes = 4000;
    using IssueFix = std::pair<QUuid, ValidationIssue::Suggestion>;
    // The chosen fixes as one undo step under `label`; each fix sees the
    // song the earlier ones left.
    bool fixAllIssues(const QList<IssueFix> &fixes, const QString &label);
    void applySuggestionActions(const QUuid &noteID, const ValidationIssue::Suggestion &suggestion);
    // The issues window's fix of one issue; it also retires the import
    // notice behind the issue.
    void applyIssueSuggestion(const ValidationIssue &issue, const ValidationIssue::Suggestion &suggestion);
    // The AI channel's fix of one issue as one undo step under `label`.
    // True when the song changed, its import report included; otherwise the
    // undo history and the dirty flag are exactly as before the call.
    bool applySuggestionFromCommand(const ValidationIssue::Suggestion &suggestion, const ValidationIssue &issue,
                                    const QString &label);

    // --- Pitch-curve editing ----------------------------------------------
    struct SecondsRange
    {
        double start = 0.0;
        double end = 0.0;
    };
    // The selected notes of the current track, else a second around the playhead.
    SecondsRange f0EditRange();
    void brushF0(double atSeconds, double pitch);
    void applyVibrato(double depthCents, double rateHz);
    void smoothF0(int window);
    void straightenF0();
    // The edited curve back to the synthesised one, as one step; nothing
    // without a synthesised curve.
    void resetF0();
    bool isF0Edited() const;

Q_SIGNALS:
    void propertyAboutToChange(orvel::PianoRollViewModel::Property property);
    void propertyChanged(orvel::PianoRollViewModel::Property property);
    void validationRevisionChanged();
    // A check's result was applied to the live issues (they may have stayed
    // the same), or put back after something else replaced them.
    void liveIssuesChecked();

private:
    template <WriteRule rule, typename T>
    void write(Property property, T &slot, T value)
    {
        if (observedWrite<rule>(*this, property, slot, std::move(value))
            && property == Property::currentTrackIndex && currentTrackIsChecked())
            bumpValidationRevision();
    }

    static double initialArrangeZoom(QSettings *defaults);
    void documentDidChange(const MusicDocument &previous);
    void bumpValidationRevision();
    bool currentTrackIsChecked() const;

    // Live check helpers.
    // What a live check's result is of: the song's revision, the ranges of
    // the voices its tracks name and the interface language. A settings
    // write that leaves those ranges as they were leaves the issues current.
    struct CheckStamp
    {
        uint64_t revision = 0;
        ScoreCheck::VoiceRanges voiceRanges;
        // Never System for a state the song had: System stamps a result of
        // an earlier song, which is never current.
        AppLanguage::Lang language = AppLanguage::Lang::System;
        friend bool operator==(const CheckStamp &, const CheckStamp &) = default;
    };
    CheckStamp currentCheckStamp() const;
    // The ranges of the voices the tracks name, as last found while the
    // tracks name the same voices and the ranges' settings stay: the issues
    // window asks whether its issues are current for every row it paints.
    struct KeptVoiceRanges
    {
        uint64_t generation = 0;
        QStringList voices;
        ScoreCheck::VoiceRanges ranges;
    };
    mutable std::optional<KeptVoiceRanges> m_keptVoiceRanges;
    const ScoreCheck::VoiceRanges &voiceRangesNow() const;
    LiveValidationWorker &liveChecker();
    void takeBackgroundCheck();
    template <typename Result>
    void applyCheck(Result result, const CheckStamp &stamp);
    void restoreCheckedIssues();
    void forgetLiveIssues();
    double clampedArrangeScroll(double scroll) const;
    void restoreFrom(QList<UndoEntry> &source, QList<UndoEntry> &target, bool fromUndo);
    void appendUndo(UndoEntry entry);

    // Editing helpers.
    // The song with every voiced track in its voice's colour.
    MusicDocument withVoiceColors(MusicDocument document) const;
    bool hasCurrentTrack() const;
    // Writes `edit` applied to a copy of the current track's notes back.
    template <typename Edit>
    void editCurrentTrackNotes(Edit &&edit);
    // Selected notes of the current track, each changed by `change`.
    template <typename Change>
    void changeSelectedNotes(Change &&change);
    void recordSongSettingUndo();
    // One song edit: the undo step (when a label is given), the change on a
    // copy of the song, the write and the dirty flag.
    void editSong(const std::optional<QString> &undoLabel, const std::function<void(MusicDocument &)> &change);
    // A mix edit of the track at `index` (in range): the change, the write,
    // the dirty flag and the mix callback.
    void editTrackMix(qsizetype index, const std::function<void(MusicTrack &)> &change);
    void appendToConversionLog(const QList<ConversionLogEntry> &rows);
    void storeEditedCurve(PitchCurve curve);

    // Synthesis results helpers.
    void calibrateAgainst(double durationSec);
    void calibrateAgainstWaveform();
    std::optional<double> takeAudioDuration() const;
    void updateDisplayOffset(std::optional<int64_t> firstTick);
    std::optional<int64_t> effectiveFirstNoteTick() const;

    std::shared_ptr<QSettings> m_defaults;
    MusicDocument m_document;
    QList<NoteShift> m_noteShifts;
    double m_arrangePixelsPerBeat = kDefaultArrangePixelsPerBeat;
    mutable SongEndCache m_songEnd;
#define ORVEL_PROPERTY_MEMBER(rule, Type, name, setter, initial) Type m_##name = initial;
    ORVEL_PIANO_ROLL_PROPERTIES(ORVEL_PROPERTY_MEMBER)
#undef ORVEL_PROPERTY_MEMBER
    int64_t m_documentSwapSeq = 0;
    std::optional<QList<float>> m_lastSungF0;
    std::optional<QList<Phoneme>> m_lastSungPhonemes;
    uint64_t m_validationRevision = 0;
    TempoMapCache m_tempoCache;
    mutable BarMapCache m_barCache;
    CollapseCache m_collapseCache;
    VoiceColorStore *m_voiceColors = nullptr; // null: the shared store
    bool m_songGestureOpen = false;
    // A fix applied to the song adds or removes tracks without the view
    // starting over: the piano roll keeps its zoom.
    bool m_keepZoomThroughTrackChanges = false;
    bool m_songGestureRecorded = false;
    uint64_t m_historyRestores = 0;
    // historyRestores() when the open song-settings gesture and the brush
    // stroke recorded their steps.
    uint64_t m_songGestureRecordedAt = 0;
    uint64_t m_f0BrushRecordedAt = 0;

    // The live check: what the shown live issues are of, the check the
    // background thread was last asked for, and what the last applied
    // check gave (to put back, and to tell the worker what is shown).
    std::unique_ptr<LiveValidationWorker> m_liveChecker;
    std::optional<CheckStamp> m_shownCheck;
    uint64_t m_shownTicket = 0;
    struct PendingCheck
    {
        uint64_t ticket = 0;
        CheckStamp stamp;
    };
    std::optional<PendingCheck> m_pendingCheck;
    uint64_t m_lastTicket = 0;
    QList<ValidationIssue> m_checkedIssues;
    // The shown issues a landing check was compared with, and the partners
    // in them of its issues, while they replace the live issues.
    const QList<ValidationIssue> *m_issuesComparedWith = nullptr;
    const std::vector<int> *m_positionsInCompared = nullptr;
    NoteIssueMap m_checkedMarks;

    // The last answers of selectedNotes() and what they were found in, the
    // newest first. The one before is kept too: an undo gives back the very
    // notes the selection was found in before the edit, and its redo the
    // ones after it.
    struct SelectedNotes
    {
        NoteList notes;
        QSet<QUuid> ids;
        QList<NoteEvent> found;
    };
    mutable std::array<SelectedNotes, 2> m_selectedNotes;
    // A track's notes every one of which the selection `ids` holds, found
    // by the inspector's outline. A write of notes keeps a track's
    // identifiers, so it carries this over to the notes it writes: a drag
    // of a whole track outlines it at every move without looking up each
    // note's identifier.
    struct WholeTrackSelected
    {
        NoteList notes;
        QSet<QUuid> ids;
    };
    mutable WholeTrackSelected m_wholeTrackSelected;
    void keepSelectedNotes(SelectedNotes answer) const;
    // The kept answer of the track's notes and selection as they are, if any.
    const QList<NoteEvent> *keptSelectedNotes() const;
};

} // namespace orvel
