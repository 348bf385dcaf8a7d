#include "editor/ui/canvas/piano_roll_canvas_host.h"

#include "editor/canvas/canvas_observed_properties.h"
#include "editor/canvas/canvas_rows.h"
#include "editor/canvas/canvas_scroll_state.h"
#include "editor/canvas/canvas_scrolling.h"
#include "editor/canvas/canvas_time_axis.h"
#include "editor/voices/voice_color_store.h"
#include "editor/ui/canvas/canvas_paint_context.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include <QEvent>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel {

namespace {

constexpr double kPublishThreshold = 0.5;

} // namespace

PianoRollCanvasHost::PianoRollCanvasHost(PianoRollViewModel &model, QWidget *parent)
    : ZoomScrollView(parent), m_model(&model)
{
    connect(this, &ZoomScrollView::zoomRequested, this, [this](Zoom zoom) {
        if (!m_model)
            return;
        switch (zoom) {
        case Zoom::HorizontalOut:
            m_model->zoomOutHorizontally();
            break;
        case Zoom::HorizontalIn:
            m_model->zoomInHorizontally();
            break;
        case Zoom::VerticalOut:
            m_model->zoomOutVertically();
            break;
        case Zoom::VerticalIn:
            m_model->zoomInVertically();
            break;
        }
    });

    m_scrollState = new CanvasScrollState(this);
    m_canvas = new PianoRollCanvasView;
    setViewport(m_canvas);
    // A viewport hands its keyboard focus to the scroll area, which would
    // take Delete and the arrows a click on the canvas meant for it.
    m_canvas->setFocusProxy(nullptr);
    setFocusPolicy(Qt::NoFocus);
    m_canvas->setViewModel(&model);
    connect(this, &ZoomScrollView::originChanged, this, &PianoRollCanvasHost::originMoved);
    connect(this, &ZoomScrollView::visibleSizeChanged, m_scrollState, &CanvasScrollState::setVisibleSize);
    m_scrollState->setVisibleSize(visibleSize());
    setCanvasFrameSize(QSizeF(model.canvasWidth(), model.canvasHeight()));

    model.canvasClipView = m_scrollState;
    // Announced a turn later, once the views that re-attach on it can find
    // the state, and outside any update of theirs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_model)
                m_model->setCanvasClipGeneration(m_model->canvasClipGeneration() + 1);
        },
        Qt::QueuedConnection);
    connect(&model, &PianoRollViewModel::propertyChanged, this, &PianoRollCanvasHost::modelPropertyChanged);
}

PianoRollCanvasHost::~PianoRollCanvasHost()
{
    // The canvas goes down with the scroll area's children, after this
    // object has stopped being a host; what it tells the model on its way
    // (a popover closing) must not reach this one any more.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

void PianoRollCanvasHost::setCanvasFrameSize(QSizeF size)
{
    m_canvas->setFrameSize(size);
    setContentSize(size);
}

void PianoRollCanvasHost::setTargetScrollX(std::optional<double> x)
{
    if (x == m_targetScrollX)
        return;
    m_targetScrollX = x;
    scheduleUpdate();
}

bool PianoRollCanvasHost::viewportEvent(QEvent *event)
{
    // The canvas draws itself and handles its own input; the scroll area
    // would swallow these events.
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
        return false;
    case QEvent::Wheel:
        // The canvas zooms, or scrolls sideways with Shift; any other turn
        // scrolls here as usual.
        event->ignore();
        static_cast<QObject *>(m_canvas)->event(event);
        if (event->isAccepted())
            return true;
        event->accept();
        return ZoomScrollView::viewportEvent(event);
    default:
        return ZoomScrollView::viewportEvent(event);
    }
}

void PianoRollCanvasHost::showEvent(QShowEvent *event)
{
    ZoomScrollView::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    // The initial scroll runs after this first pass, so it still sees the
    // requests the pass serves, and before the pass's queued clearing of them.
    QMetaObject::invokeMethod(this, &PianoRollCanvasHost::applyInitialScroll, Qt::QueuedConnection);
    m_repaintAll = true;
    m_resizeWanted = true;
    runUpdatePass();
}

void PianoRollCanvasHost::modelPropertyChanged(Property property)
{
    if (property == Property::document || property == Property::selectedNoteIDs
        || property == Property::noteIssues)
        m_notesChanged = true;
    else if (property != Property::playheadTick && canvasDrawsProperty(property))
        m_repaintAll = true;
    if (canvasSizeDependsOn(property))
        m_resizeWanted = true;
    scheduleUpdate();
}

void PianoRollCanvasHost::scheduleUpdate()
{
    if (m_passScheduled)
        return;
    m_passScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_passScheduled)
                runUpdatePass();
        },
        Qt::QueuedConnection);
}

void PianoRollCanvasHost::updateNow()
{
    if (m_passScheduled)
        runUpdatePass();
}

void PianoRollCanvasHost::runUpdatePass()
{
    m_passScheduled = false;
    if (!m_appeared || !m_model)
        return;
    bool repaintAll = std::exchange(m_repaintAll, false);
    const bool notesChanged = std::exchange(m_notesChanged, false);
    const QSizeF sizeBefore = contentSize();
    resizeCanvas(std::exchange(m_resizeWanted, false));
    CanvasDrawnNotes drawn = drawnNotesNow();
    if (!repaintAll && notesChanged)
        repaintAll = !repaintEditedNotes(drawn, contentSize() != sizeBefore);
    m_drawnNotes = std::move(drawn);
    fitVerticallyIfNeeded();
    servePendingNote();
    servePendingTick();
    followPlayhead(repaintAll);
}

CanvasDrawnNotes PianoRollCanvasHost::drawnNotesNow() const
{
    CanvasDrawnNotes drawn{m_model->document(), m_model->currentTrackIndex(), m_model->selectedNoteIDs(),
                           m_model->noteIssues(), {}};
    const VoiceColorStore &colors = m_model->voiceColors();
    drawn.trackColors.reserve(drawn.song.tracks.size());
    for (const MusicTrack &track : std::as_const(drawn.song.tracks))
        drawn.trackColors.append(colors.colorHex(track.characterName).value_or(track.colorHex));
    return drawn;
}

bool PianoRollCanvasHost::repaintEditedNotes(const CanvasDrawnNotes &drawn, bool sizeChanged)
{
    PianoRollViewModel &model = *m_model;
    // A resized canvas, and what a take or the pitch-curve band draws
    // along the notes, are drawn whole.
    const WaveformData::Shared &waveform = model.waveform();
    const bool takeDrawn = model.showsTake()
                           && ((model.showWaveform() && waveform && !waveform->peaks().isEmpty())
                               || (model.showPitchCurve() && model.editedPitchCurve())
                               || (model.showPhonemes() && model.phonemes()));
    if (sizeChanged || takeDrawn || model.f0EditActive())
        return false;
    const CanvasEditSpans spans = CanvasEditSpans::between(m_drawnNotes, drawn);
    if (spans.whole)
        return false;
    if (spans.isEmpty())
        return true;
    const double pixelsPerTick = model.pixelsPerTick();
    const double noteHeight = PitchRowTable::of(model).noteHeight();
    // A lyric far longer than its note reaches into stretches a repaint of
    // them would not draw it in.
    const QList<MusicTrack> &tracks = model.document().tracks;
    const qsizetype current = model.currentTrackIndex();
    // Kept per note height, and only as many as a song has different lyrics.
    constexpr qsizetype kLyricWidthsKept = 4096;
    if (m_lyricWidthsNoteHeight != noteHeight || m_lyricWidths.size() > kLyricWidthsKept) {
        m_lyricWidths.clear();
        m_lyricWidthsNoteHeight = noteHeight;
    }
    if (current >= 0 && current < tracks.size()
        && lyricsOutreachRepaint(tracks.at(current).notes, pixelsPerTick, noteHeight, m_lyricWidths))
        return false;
    QList<std::pair<double, double>> stretches;
    stretches.reserve(spans.notes.size() + spans.tickSpans.size());
    for (const NoteEvent &note : spans.notes) {
        // Taken as the current track's, whose lyrics are drawn: a note of
        // another track only reaches less far.
        stretches.append(noteDrawnSpan(note, pixelsPerTick, noteHeight, true));
    }
    for (const auto &[fromTick, toTick] : spans.tickSpans)
        stretches.append({static_cast<double>(fromTick) * pixelsPerTick - kSlurOutset,
                          static_cast<double>(toTick) * pixelsPerTick + kSlurOutset});
    // Few stretches, each painted by itself: those close together are joined,
    // and past a handful all of them.
    constexpr double kJoinedGap = 48.0;
    constexpr qsizetype kStretchesApart = 4;
    std::sort(stretches.begin(), stretches.end());
    QList<std::pair<double, double>> joined;
    for (const auto &stretch : std::as_const(stretches)) {
        if (!joined.isEmpty() && stretch.first <= joined.last().second + kJoinedGap)
            joined.last().second = std::max(joined.last().second, stretch.second);
        else
            joined.append(stretch);
    }
    if (joined.size() > kStretchesApart)
        joined = {{joined.first().first, joined.last().second}};
    const double height = contentSize().height();
    for (const auto &[from, to] : std::as_const(joined))
        m_canvas->updateCanvasRect(QRectF(from, 0.0, to - from, height));
    return true;
}

void PianoRollCanvasHost::resizeCanvas(bool songOrZoomChanged)
{
    PianoRollViewModel &model = *m_model;
    // canvasWidth() walks every note, so the size is only worked out again
    // when the song, the zoom or the rows changed.
    if (songOrZoomChanged) {
        const QSizeF target(model.canvasWidth(), model.canvasHeight());
        const QSizeF old = contentSize();
        if (target != old) {
            const bool isZoom =
                m_lastZoomPixelsPerBeat != model.pixelsPerBeat() || m_lastZoomNoteHeight != model.noteHeight();
            const QRectF visible = visibleRect();
            setCanvasFrameSize(target);
            if (isZoom && m_lastZoomPixelsPerBeat > 0.0)
                scrollTo(zoomAnchoredOrigin(old, target, visible));
        }
    }
    m_lastZoomPixelsPerBeat = model.pixelsPerBeat();
    m_lastZoomNoteHeight = model.noteHeight();
}

void PianoRollCanvasHost::servePendingNote()
{
    const std::optional<QUuid> id = m_model->pendingScrollToNoteID();
    if (!id)
        return;
    if (scrollToPendingNote())
        m_model->setSelectedNoteIDs({*id});
    // One try only, served or not: a request left pending would jump the view
    // and replace the selection the moment an undo brought the note back.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (m_model && m_model->pendingScrollToNoteID() == id)
                m_model->setPendingScrollToNoteID(std::nullopt);
        },
        Qt::QueuedConnection);
}

void PianoRollCanvasHost::servePendingTick()
{
    const std::optional<int64_t> tick = m_model->pendingScrollToTick();
    if (!tick)
        return;
    const double x = static_cast<double>(*tick) * m_model->pixelsPerTick();
    scrollTo({pendingTickOriginX(x, visibleSize().width()), origin().y()});
    QMetaObject::invokeMethod(
        this,
        [this, tick] {
            if (m_model && m_model->pendingScrollToTick() == tick)
                m_model->setPendingScrollToTick(std::nullopt);
        },
        Qt::QueuedConnection);
}

void PianoRollCanvasHost::followPlayhead(bool repaintAll)
{
    const int64_t tick = m_model->playheadTick();
    const double pixelsPerTick = m_model->pixelsPerTick();
    const double x = static_cast<double>(tick) * pixelsPerTick;
    const bool moved = tick != m_lastDrawnPlayheadTick;
    // The pitch-curve edit band rides on the playhead while no note is
    // selected; where it was and where it is now are repainted with it.
    const QRectF band = m_model->f0EditActive() && m_model->selectedNoteIDs().isEmpty()
                            ? f0EditRangeExtent(*m_model, CanvasTimeAxis::of(*m_model), contentSize().height())
                            : QRectF();
    const QRectF lastBand = std::exchange(m_lastDrawnF0Band, band);
    if (m_targetScrollX) {
        if (repaintAll) {
            m_canvas->update();
        } else if (moved) {
            const double from = static_cast<double>(m_lastDrawnPlayheadTick) * pixelsPerTick;
            m_canvas->updateCanvasRect(playheadStrip(from, x, contentSize().height()));
            if (band != lastBand) {
                m_canvas->updateCanvasRect(lastBand);
                m_canvas->updateCanvasRect(band);
            }
        }
        m_lastDrawnPlayheadTick = tick;
        if (const std::optional<double> paged = pagedOriginX(*m_targetScrollX, visibleRect(), contentSize().width())) {
            scrollTo({*paged, origin().y()});
            m_canvas->update();
        }
        return;
    }
    if (repaintAll || moved)
        m_canvas->update();
    if (moved) {
        if (const std::optional<double> recentred = recentredOriginX(x, visibleRect()))
            scrollTo({*recentred, origin().y()});
    }
    m_lastDrawnPlayheadTick = tick;
}

void PianoRollCanvasHost::originMoved(QPointF origin)
{
    m_canvas->setOrigin(origin);
    m_scrollState->setOrigin(origin);
    const double y = origin.y();
    if (!(std::fabs(y - m_publishedVerticalOffset) > kPublishThreshold))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, y] {
            m_publishedVerticalOffset = y;
            Q_EMIT verticalOffsetChanged(y);
        },
        Qt::QueuedConnection);
}

bool PianoRollCanvasHost::scrollToPendingNote()
{
    const std::optional<QUuid> id = m_model->pendingScrollToNoteID();
    if (!id)
        return false;
    for (const MusicTrack &track : m_model->document().tracks) {
        for (const NoteEvent &note : track.notes) {
            if (note.id != *id)
                continue;
            const double x = static_cast<double>(note.tick) * m_model->pixelsPerTick();
            scrollTo(pendingNoteOrigin(x, m_model->y(note.pitch), visibleSize()));
            return true;
        }
    }
    return false;
}

int64_t PianoRollCanvasHost::fitKey() const
{
    return m_model ? m_model->documentSwapSeq() : 0;
}

void PianoRollCanvasHost::fitVerticallyIfNeeded()
{
    // Once per song the panel shows: when it first appears and when another
    // song is opened, created or restored, never after an edit of this one.
    const int64_t key = fitKey();
    if (m_lastFittedKey == key)
        return;
    const auto [lowest, highest] = songPitchRange(m_model->document());
    const std::optional<double> y = verticalFitOriginY(m_model->y(lowest), m_model->y(highest),
                                                       visibleSize().height(), contentSize().height());
    if (!y)
        return;
    scrollTo({origin().x(), *y});
    m_lastFittedKey = key;
}

void PianoRollCanvasHost::applyInitialScroll()
{
    if (!m_model)
        return;
    PianoRollViewModel &model = *m_model;
    bool placed = false;
    if (model.pendingScrollToNoteID()) {
        // A note to show wins over where the panel was.
        model.savedCanvasOrigin.reset();
        placed = scrollToPendingNote();
    }
    if (!placed && model.pendingScrollToTick()) {
        const std::optional<QPointF> saved = std::exchange(model.savedCanvasOrigin, std::nullopt);
        if (!saved)
            fitVerticallyIfNeeded();
        const double x = static_cast<double>(*model.pendingScrollToTick()) * model.pixelsPerTick();
        scrollTo({pendingTickOriginX(x, visibleSize().width()), saved ? saved->y() : origin().y()});
        placed = true;
    }
    if (!placed) {
        if (!model.savedCanvasOrigin) {
            fitVerticallyIfNeeded();
            return;
        }
        scrollTo(*std::exchange(model.savedCanvasOrigin, std::nullopt));
    }
    // The restored or requested place stands: no fit over it for this song.
    m_lastFittedKey = fitKey();
}

} // namespace orvel
