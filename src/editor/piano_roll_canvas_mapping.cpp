// The editing model's time lines: ticks, seconds and the grid; where ticks
// and pitches lie on the piano-roll canvas and the track arrangement; and the
// note selection and loop range drawn on them.
#include "editor/piano_roll_view_model.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr int kPitchRows = 128;
constexpr int64_t kMappingTopPitch = 127;
constexpr double kZoomStep = 1.5;
constexpr double kMinPixelsPerBeat = 8.0;
constexpr double kMaxPixelsPerBeat = 1600.0;
constexpr double kMinNoteHeight = 6.0;
constexpr double kMaxNoteHeight = 48.0;
constexpr double kFallbackPixelsPerTick = 0.15;
// Arrangement scroll changes of this many pixels or less are dropped.
constexpr double kScrollEpsilon = 0.01;
constexpr double kMappingFollowThreshold = 0.5;
// A playhead this close to the right edge, or beyond it, counts as leaving the view.
constexpr double kMappingFollowRightEdge = 12.0;
// The margin left before the playhead is this share of the width, up to the maximum below: 30
// pixels at a width of 600, and 48 from 960 on.
constexpr double kMappingFollowMarginShare = 0.05;
constexpr double kMappingFollowMarginMax = 48.0;

// Time-line extent shared by the canvas and the arrangement: 16 bars at least,
// and always 8 bars and 16 quarter notes past the last note's end.
double timelineTicks(const MusicDocument &document, int64_t endTick)
{
    // With 1920 ticks to the bar and 480 ppq, an empty song gets 30720 + 7680 = 38400 ticks. The
    // last note starts to push the extent out once it ends past 8 bars.
    const double bar = static_cast<double>(document.ticksPerBar());
    const double end = static_cast<double>(endTick);
    return std::max(16.0 * bar, end + 8.0 * bar) + 16.0 * static_cast<double>(document.ppq);
}

} // namespace

// --- Time, grid and tempo map -------------------------------------------

const QList<TempoEvent> &PianoRollViewModel::sortedTempoMap()
{
    return m_tempoCache.sorted(m_document.tempoMap);
}

double PianoRollViewModel::seconds(int64_t tick)
{
    return m_tempoCache.seconds(tick, m_document.tempoMap, m_document.ppq);
}

int64_t PianoRollViewModel::tick(double seconds)
{
    return TempoMapCache::tickAtSeconds(seconds, sortedTempoMap(), m_document.ppq);
}

int64_t PianoRollViewModel::floorTickToGrid(int64_t tick) const
{
    // The `orvel::` prefix is needed: inside the class the member of the same name hides the free
    // function. The same holds for the other forwarding methods here.
    return orvel::floorTickToGrid(tick, ticks(m_quantizeValue, m_document.ppq));
}

int64_t PianoRollViewModel::snapTick(int64_t tick) const
{
    return orvel::snapTick(tick, ticks(m_quantizeValue, m_document.ppq));
}

int64_t PianoRollViewModel::ticksPerBeat(int64_t tick) const
{
    return orvel::ticksPerBeat(m_document.timeSignatures, m_document.ppq, tick);
}

BarAndBeat PianoRollViewModel::barAndBeat(int64_t tick) const
{
    return m_barCache.barAndBeat(m_document.timeSignatures, m_document.ppq, tick);
}

QList<BarBoundary> PianoRollViewModel::barBoundaries(const QList<TimeSignatureEvent> &signatures,
                                                     int64_t ppq, int64_t from, int64_t to)
{
    return orvel::barBoundaries(signatures, ppq, from, to);
}

// --- Pitch rows ---------------------------------------------------------

double PianoRollViewModel::pixelsPerTick() const
{
    // Avoids dividing by zero, so callers get a usable scale for such a document too.
    if (m_document.ppq < 1)
        return kFallbackPixelsPerTick;
    return m_pixelsPerBeat / static_cast<double>(m_document.ppq);
}

bool PianoRollViewModel::isRowCollapseActive() const
{
    // An edited pitch curve switches the collapse off because `sungRowTop` places curves in the
    // full 128-row layout; with rows hidden, curve and notes would not line up.
    return m_scaleOnlyDisplay && m_scaleAssist.mode != ScaleAssistMode::Off && !m_editedPitchCurve;
}

const CollapseCache &PianoRollViewModel::refreshCollapseCache()
{
    // Refreshed with the current scale assist before each read, so the collapsed rows follow a
    // change of scale without a separate reset.
    m_collapseCache.refresh(m_scaleAssist);
    return m_collapseCache;
}

qsizetype PianoRollViewModel::collapsedRow(int64_t pitch)
{
    return refreshCollapseCache().collapsedRow(pitch);
}

QList<int> PianoRollViewModel::visiblePitches()
{
    if (isRowCollapseActive())
        return refreshCollapseCache().rows();
    QList<int> pitches;
    pitches.reserve(kPitchRows);
    // Runs from the top pitch down, so without collapse the list index equals the row that `y()`
    // computes.
    for (int pitch = kMappingTopPitch; pitch >= 0; --pitch)
        pitches.append(pitch);
    return pitches;
}

double PianoRollViewModel::y(int64_t pitch)
{
    // Row 0 is at the top. Without collapse, pitch 60 with rows 16 high lies at (127 - 60) * 16 =
    // 1072.
    const double row = isRowCollapseActive()
                           ? static_cast<double>(collapsedRow(pitch))
                           : static_cast<double>(kMappingTopPitch) - static_cast<double>(pitch);
    return m_noteHeight * row;
}

int64_t PianoRollViewModel::pitch(double y)
{
    // The inverse of `y()`: with rows 16 high, 1080 / 16 = 67.5 is cut to row 67, which is pitch
    // 60.
    const double row = std::trunc(y / m_noteHeight);
    if (!isRowCollapseActive()) {
        if (std::isnan(row))
            return kMappingTopPitch;
        // The row is limited before the cast, since converting a double outside the integer's
        // range is undefined. The outer clamp then brings the spare rows back to a real pitch: -1
        // becomes 127 and 129 becomes 0.
        return std::clamp(kMappingTopPitch - static_cast<int64_t>(std::clamp(row, -1.0, 129.0)),
                          int64_t(0), kMappingTopPitch);
    }
    const QList<int> &rows = refreshCollapseCache().rows();
    // Without this, `last` would be -1 and the clamp below would have its bounds reversed.
    if (rows.isEmpty())
        return 0;
    const double last = static_cast<double>(rows.size() - 1);
    const double index = std::isnan(row) ? 0.0 : std::clamp(row, 0.0, last);
    return rows[static_cast<qsizetype>(index)];
}

double PianoRollViewModel::canvasHeight()
{
    // Must count the same rows as `y()` and `pitch()` use, or the canvas would end before or after
    // its last row.
    const double rows = isRowCollapseActive()
                            ? static_cast<double>(refreshCollapseCache().rows().size())
                            : static_cast<double>(kPitchRows);
    return m_noteHeight * rows;
}

double PianoRollViewModel::canvasWidth() const
{
    return pixelsPerTick() * timelineTicks(m_document, m_songEnd.endTick(m_document));
}

double PianoRollViewModel::secondsAtX(double x)
{
    // Positions left of the start count as 0, and so does NaN, because `std::max` returns its
    // first argument when the comparison fails. An infinite value is caught by the next check.
    const double fractional = std::max(0.0, x / pixelsPerTick());
    if (!std::isfinite(fractional))
        return seconds(0);
    const int64_t whole = saturatingDoubleToInt64(fractional);
    const double start = seconds(whole);
    // Interpolates between whole ticks: an `x` at tick 100.25 gives a time a quarter of the way
    // from `seconds(100)` to `seconds(101)`.
    return start + (fractional - static_cast<double>(whole)) * (seconds(saturatingAdd(whole, 1)) - start);
}

// --- Zoom ---------------------------------------------------------------

void PianoRollViewModel::zoomInHorizontally()
{
    // 1200 pixels per beat would become 1800 and is held at 1600. The order of the arguments makes
    // a NaN scale fall back to the minimum.
    setPixelsPerBeat(std::min(kMaxPixelsPerBeat, std::max(kMinPixelsPerBeat, m_pixelsPerBeat * kZoomStep)));
}

void PianoRollViewModel::zoomOutHorizontally()
{
    setPixelsPerBeat(std::min(kMaxPixelsPerBeat, std::max(kMinPixelsPerBeat, m_pixelsPerBeat / kZoomStep)));
}

void PianoRollViewModel::zoomInVertically()
{
    // Rounding keeps the row height a whole number: 15 becomes 22.5 and then 23, and zooming out
    // again gives 15.
    setNoteHeight(std::clamp(std::round(m_noteHeight * kZoomStep), kMinNoteHeight, kMaxNoteHeight));
}

void PianoRollViewModel::zoomOutVertically()
{
    setNoteHeight(std::clamp(std::round(m_noteHeight / kZoomStep), kMinNoteHeight, kMaxNoteHeight));
}

// --- Track arrangement --------------------------------------------------

ArrangeXMapping PianoRollViewModel::arrangeXMapping() const
{
    return {m_arrangePixelsPerBeat / static_cast<double>(std::max<int64_t>(m_document.ppq, 1)),
            m_arrangeScrollX};
}

void PianoRollViewModel::setArrangeScrollX(double x)
{
    // Content narrower than the viewport gives a limit of 0, which also keeps the clamp's bounds
    // in order.
    const double limit = std::max(0.0, arrangeContentWidth() - arrangeViewportWidth);
    const double value = std::isfinite(x) ? std::clamp(x, 0.0, limit) : 0.0;
    if (std::fabs(value - m_arrangeScrollX) > kScrollEpsilon)
        assignArrangeScrollX(value);
}

void PianoRollViewModel::zoomArrange(double factor, std::optional<double> anchorX)
{
    // The negated comparison rejects zero and negative factors; either would leave no usable
    // scale.
    if (!std::isfinite(factor) || !(factor > 0.0))
        return;
    const double ppq = static_cast<double>(std::max<int64_t>(m_document.ppq, 1));
    const double anchor = anchorX.value_or(arrangeViewportWidth / 2.0);
    const double oldPixelsPerTick = std::max(0.0001, m_arrangePixelsPerBeat / ppq);
    // The tick under the anchor before the zoom. The scroll set at the end puts this same tick
    // back under the anchor.
    const double anchoredTick = (anchor + m_arrangeScrollX) / oldPixelsPerTick;
    setArrangePixelsPerBeat(factor * m_arrangePixelsPerBeat);
    // Reads the scale back from the member, so the scroll fits the value actually stored. With
    // scroll 100 and anchor 300, doubling the scale moves the anchored point from 400 to 800, so
    // the scroll becomes 500 if the limits allow it.
    setArrangeScrollX(anchoredTick * (m_arrangePixelsPerBeat / ppq) - anchor);
}

void PianoRollViewModel::scrollArrangeToPlayhead(bool force)
{
    const double width = arrangeViewportWidth;
    if (width <= 1.0)
        return;
    const double ppq = static_cast<double>(std::max<int64_t>(m_document.ppq, 1));
    const double playheadX = (m_arrangePixelsPerBeat / ppq) * static_cast<double>(m_playheadTick);
    const double scroll = m_arrangeScrollX;
    // Unless forced, nothing moves while the playhead is in view, both edges included.
    if (!force && scroll <= playheadX && playheadX <= scroll + width)
        return;
    const double margin = std::min(width * kMappingFollowMarginShare, kMappingFollowMarginMax);
    double target = 0.0;
    // At width 1000 and scroll 0, a playhead at 1200 gives a target of 1200 - 48 = 1152. A forced
    // call also reacts within the last 12 pixels: 990 gives 942. Anywhere else in view even a
    // forced call leaves the scroll alone.
    if (playheadX >= scroll + width - kMappingFollowRightEdge)
        target = std::clamp(playheadX - margin, 0.0, std::max(0.0, arrangeContentWidth() - width));
    else if (playheadX < scroll)
        target = std::max(0.0, playheadX - margin);
    else
        return;
    // Skips moves of half a pixel or less.
    if (std::fabs(target - scroll) > kMappingFollowThreshold)
        setArrangeScrollX(target);
}

// --- Selection ----------------------------------------------------------

const QList<NoteEvent> *PianoRollViewModel::keptSelectedNotes() const
{
    // Callers check `hasCurrentTrack()` first. The pointer returned leads into `m_selectedNotes`,
    // so it must be used or copied before an entry is replaced or swapped.
    const NoteList &track = m_document.tracks.at(m_currentTrackIndex).notes;
    for (std::size_t i = 0; i < m_selectedNotes.size(); ++i) {
        const SelectedNotes &kept = m_selectedNotes.at(i);
        // Sharing is tested first, so the identifier sets are compared only for an entry found in
        // this track's present notes.
        if (kept.notes.isSharedWith(track) && kept.ids == m_selectedNoteIDs) {
            // The same notes selected anew (a select all over a whole
            // selection) are compared one by one once: the answer takes the
            // selection over, so that the next asks, an edit's undo and redo
            // among them, find it as the very same set.
            m_selectedNotes[i].ids = m_selectedNoteIDs;
            // `keepSelectedNotes` overwrites the last place, so the entry just used moves to the
            // front, where the next new answer will not discard it.
            if (i != 0)
                std::swap(m_selectedNotes[0], m_selectedNotes[i]);
            return &m_selectedNotes.front().found;
        }
    }
    return nullptr;
}

QList<NoteEvent> PianoRollViewModel::selectedNotes() const
{
    if (m_selectedNoteIDs.isEmpty() || !hasCurrentTrack())
        return {};
    // The note inspector, the panel's read-out and the edits each ask after
    // every change; the answer is kept while the track's notes and the
    // selection are the very ones it was found in.
    if (const QList<NoteEvent> *kept = keptSelectedNotes())
        return *kept;
    const NoteList &track = m_document.tracks.at(m_currentTrackIndex).notes;
    QList<NoteEvent> found;
    // The selection may hold identifiers that are not in this track, so the smaller of the two
    // sizes is the most that can be found.
    found.reserve(std::min(m_selectedNoteIDs.size(), track.size()));
    // Walking the track rather than the set gives the notes in track order; a `QSet` has no
    // defined order.
    for (const NoteEvent &note : track) {
        if (m_selectedNoteIDs.contains(note.id))
            found.append(note);
    }
    // Kept a while: room for notes of other tracks is not.
    if (found.size() < found.capacity() / 2)
        found.squeeze();
    // The track's list is kept beside the answer so that `keptSelectedNotes` can tell by sharing
    // whether the notes are still the same.
    keepSelectedNotes({track, m_selectedNoteIDs, found});
    return found;
}

NoteInspectorContents::Outline PianoRollViewModel::selectedNotesOutline() const
{
    if (m_selectedNoteIDs.isEmpty() || !hasCurrentTrack())
        return {};
    if (const QList<NoteEvent> *kept = keptSelectedNotes())
        return NoteInspectorContents::Outline::of(*kept);
    const NoteList &track = m_document.tracks.at(m_currentTrackIndex).notes;
    NoteInspectorContents::Outline outline;
    // When this same selection is known to cover the whole track, each note is added without
    // looking it up in the set.
    if (m_wholeTrackSelected.notes.isSharedWith(track) && m_wholeTrackSelected.ids == m_selectedNoteIDs) {
        // An equal selection stored apart is compared once: it takes over.
        m_wholeTrackSelected.ids = m_selectedNoteIDs;
        for (const NoteEvent &note : track)
            outline.add(note);
        return outline;
    }
    for (const NoteEvent &note : track) {
        if (m_selectedNoteIDs.contains(note.id))
            outline.add(note);
    }
    // Equal counts mean that no note was passed over, which is what the shortcut above relies on.
    if (outline.count == track.size())
        m_wholeTrackSelected = {track, m_selectedNoteIDs};
    return outline;
}

std::optional<NoteEvent> PianoRollViewModel::firstSelectedNote() const
{
    if (m_selectedNoteIDs.isEmpty() || !hasCurrentTrack())
        return std::nullopt;
    // The walk ends at the first hit: at a whole track selected, its first
    // note.
    for (const NoteEvent &note : m_document.tracks.at(m_currentTrackIndex).notes) {
        if (m_selectedNoteIDs.contains(note.id))
            return note;
    }
    return std::nullopt;
}

void PianoRollViewModel::keepSelectedNotes(SelectedNotes answer) const
{
    // The previous answer moves back before the front is overwritten, so going to and fro between
    // two states, as undo and redo do, can find both.
    m_selectedNotes.back() = std::move(m_selectedNotes.front());
    m_selectedNotes.front() = std::move(answer);
}

void PianoRollViewModel::selectAllNotes()
{
    QSet<QUuid> ids;
    for (const NoteEvent &note : currentTrack().notes)
        ids.insert(note.id);
    setSelectedNoteIDs(std::move(ids));
}

bool PianoRollViewModel::revealNote(const std::optional<QUuid> &noteID)
{
    if (!noteID)
        return false;
    // Looks through the tracks in order and stops at the first that holds the note. If none does,
    // track, selection and scroll request stay as they were.
    for (qsizetype index = 0; index < m_document.tracks.size(); ++index) {
        const NoteList &notes = m_document.tracks[index].notes;
        const bool holds = std::any_of(notes.cbegin(), notes.cend(),
                                       [&](const NoteEvent &note) { return note.id == *noteID; });
        if (!holds)
            continue;
        // The selected notes are looked up in the current track, so the track is switched before
        // the note is selected.
        selectTrack(index);
        setSelectedNoteIDs({*noteID});
        setPendingScrollToNoteID(noteID);
        return true;
    }
    return false;
}

// --- Loop range ---------------------------------------------------------

bool PianoRollViewModel::hasValidLoopRange() const
{
    // An empty range, with start and end equal, is not valid.
    return 0 <= m_loopStartTick && m_loopStartTick < m_loopEndTick;
}

bool PianoRollViewModel::isLoopActive() const
{
    return m_loopEnabled && hasValidLoopRange();
}

std::optional<PianoRollViewModel::LoopLength> PianoRollViewModel::loopLength()
{
    if (!hasValidLoopRange())
        return std::nullopt;
    const double span = static_cast<double>(m_loopEndTick) - static_cast<double>(m_loopStartTick);
    // Measured in bars of the document's `ticksPerBar()`: 2880 ticks at 1920 to the bar are 1.5
    // bars.
    const double bars = span / static_cast<double>(std::max<int64_t>(1, m_document.ticksPerBar()));
    // The difference of two positions on the tempo map, so tempo changes inside the loop count
    // toward its length.
    return LoopLength{bars, seconds(m_loopEndTick) - seconds(m_loopStartTick)};
}

void PianoRollViewModel::beginLoopSelection(int64_t tick)
{
    const int64_t start = std::max<int64_t>(tick, 0);
    setLoopStartTick(start);
    // The range starts out empty, so although the loop is enabled here, `isLoopActive()` stays
    // false until the drag gives it a length.
    setLoopEndTick(start);
    setLoopEnabled(true);
}

void PianoRollViewModel::updateLoopSelection(int64_t anchor, int64_t current)
{
    const int64_t c = std::max<int64_t>(current, 0);
    // The drag may pass to either side of the anchor: anchor 960 and current 480 give the range
    // 480 to 960.
    setLoopStartTick(std::min(anchor, c));
    setLoopEndTick(std::max(anchor, c));
}

void PianoRollViewModel::endLoopSelection()
{
    const int64_t length = saturatingSub(m_loopEndTick, m_loopStartTick);
    const int64_t ppq = m_document.ppq;
    // At 480 ppq a drag must span at least 120 ticks, a sixteenth note. Below 4 ppq the quotient
    // would be 0 and let an empty range through, so there the length has to be positive.
    const bool keep = ppq >= 4 ? length >= ppq / 4 : length > 0;
    // Turns off the loop but leaves its start and end ticks as the drag set them.
    if (!keep)
        setLoopEnabled(false);
}

} // namespace orvel
