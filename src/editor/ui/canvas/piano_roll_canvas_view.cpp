/*
 * Draws the piano roll and keeps its cached drawing data in step with the editing model. Setting a
 * model drops the song index, the label places, the popups and the autoscroll, then connects to
 * the new one; later property changes empty just the caches they concern and schedule no repaint.
 * A paint event shifts the painter by the scroll origin, goes through paintRegion() rectangle by
 * rectangle, and ends in paintCanvas(), which draws from back to front. Kept pictures of the lower
 * layers are used only in passes over the whole visible rectangle.
 */
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "base/text_scale.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_look.h"
#include "editor/canvas/canvas_song_index.h"
#include "editor/notes/pitch_curve_sampler.h"
#include "editor/voices/voice_color_store.h"
#include "editor/ui/canvas/canvas_base_layers.h"
#include "editor/ui/canvas/canvas_overlay_tiles.h"
#include "editor/ui/canvas/canvas_paint_context.h"
#include "editor/ui/canvas/canvas_under_current_track.h"
#include "editor/ui/toolbar/tool_picker.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>

namespace orvel {

namespace {

// Reaches the layers as lightFactor in the light appearance; otherwise they get 1.0.
constexpr double kLightFactor = 0.6;

// What a phoneme label's place depends on besides the phoneme list.
bool movesPhonemeLabels(PianoRollViewModel::Property property)
{
    using P = PianoRollViewModel::Property;
    // Must name everything phonemeLabels() reads from the model, or labels stay at stale places.
    // The edited pitch curve and the transposition count because a label outside any note is
    // placed by the sung pitch.
    switch (property) {
    case P::document:
    case P::currentTrackIndex:
    case P::pixelsPerBeat:
    case P::noteHeight:
    case P::scaleAssist:
    case P::scaleOnlyDisplay:
    case P::phonemes:
    case P::editedPitchCurve:
    case P::f0DisplayOffsetSec:
    case P::f0TransposeSemitones:
        return true;
    default:
        return false;
    }
}

// The take's data the overlay tiles are drawn from.
bool changesTake(PianoRollViewModel::Property property)
{
    using P = PianoRollViewModel::Property;
    // The edited curve is in both lists: it is drawn in the tiles and also places labels.
    return property == P::waveform || property == P::originalPitchCurve || property == P::editedPitchCurve;
}

} // namespace

PianoRollCanvasView::PianoRollCanvasView(QWidget *parent)
    : QWidget(parent), m_overlays(std::make_unique<CanvasOverlayCaches>()),
      m_baseLayers(std::make_unique<CanvasBaseLayers>()),
      m_underCurrentTrack(std::make_unique<CanvasUnderCurrentTrack>())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    // The gesture knows no widget, so its callbacks are turned into this canvas's signals and the
    // lyric popover here.
    m_gesture.onPitchChanged = [this](int pitch) { Q_EMIT pitchChanged(pitch); };
    m_gesture.onNotePlaced = [this](int pitch) { Q_EMIT notePlaced(pitch); };
    m_gesture.onEditLyric = [this](const NoteEvent &note) { showLyricPopover(note); };
    m_autoScrollTimer = new QTimer(this);
    // About 62 steps a second (1000 / 16). The precise timer type keeps them even, where Qt's
    // default may drift by 5%. The timer is only set up here, not started.
    m_autoScrollTimer->setInterval(16);
    m_autoScrollTimer->setTimerType(Qt::PreciseTimer);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &PianoRollCanvasView::autoScrollTick);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { update(); });
}

PianoRollCanvasView::~PianoRollCanvasView()
{
    // The popups are children: take them down while this canvas can still
    // hear that they closed.
    closeLyricPopover();
    dismissToolPicker();
    // Closing merely schedules the deletion, so what is left is deleted now. Left to the QWidget
    // destructor, the popups would go after this class's members, which their handlers use. A
    // QPointer whose object is already gone yields null, and deleting null does nothing.
    delete m_lyricPopover.data();
    delete m_contextMenu.data();
}

void PianoRollCanvasView::setViewModel(PianoRollViewModel *model)
{
    if (model == m_model)
        return;
    // Covers the voice colour store's connections as well as the model's own.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_index.reset();
    m_phonemeLabels.reset();
    ++m_overlays->takeRevision;
    // Has to run while m_model is still the old model: closing clears the lyric-editing state
    // there, not in the new one.
    closeLyricPopover();
    dismissToolPicker();
    stopAutoScroll();
    m_model = model;
    m_gesture.setModel(model);
    // Every pass fills what it repaints; without a model nothing is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent, model != nullptr);
    if (model) {
        m_index = std::make_unique<CanvasSongIndex>(*model);
        m_modelConnections.append(connect(model, &PianoRollViewModel::propertyChanged, this,
                                          &PianoRollCanvasView::modelPropertyChanged));
        const VoiceColorStore &colors = model->voiceColors();
        // Both signals have the same signature, so one loop connects them. The connections are
        // recorded so that the next change of model can undo them.
        for (auto signal : {&VoiceColorStore::overridesChanged, &VoiceColorStore::assignedChanged})
            m_modelConnections.append(connect(&colors, signal, this, [this] { update(); }));
    }
    update();
}

void PianoRollCanvasView::modelPropertyChanged(PianoRollViewModel::Property property)
{
    if (movesPhonemeLabels(property))
        m_phonemeLabels.reset();
    if (changesTake(property)) {
        ++m_overlays->takeRevision;
        m_overlays->waveform->clear();
        m_overlays->pitchCurves->clear();
    }
}

void PianoRollCanvasView::updateCanvasRect(const QRectF &canvasRect)
{
    // Rounds outwards to whole pixels, so fractional edges are covered: with the origin at zero, a
    // span from 10.4 to 20.2 repaints 10 to 21. The part outside the widget is cut off.
    update(toViewport(canvasRect).toAlignedRect().intersected(rect()));
}

void PianoRollCanvasView::setSelectionRect(std::optional<QRectF> rect)
{
    if (rect == m_selectionRect)
        return;
    m_selectionRect = rect;
    update();
}

std::optional<QRectF> PianoRollCanvasView::resizeLabelShown() const
{
    // Shared by the repaint and its bookkeeping: without a model, a note or a text there is no
    // label and so no extent.
    if (!m_model || !m_resizingNote || !m_resizePopupText)
        return std::nullopt;
    return resizeLabelExtent(PitchRowTable::of(*m_model), m_model->pixelsPerTick(), *m_resizingNote,
                             *m_resizePopupText);
}

void PianoRollCanvasView::setResizeLabel(std::optional<NoteEvent> note, std::optional<QString> text)
{
    // The label follows every move of a resize: where it was and where it
    // is now are repainted, not the canvas.
    const std::optional<QRectF> before = resizeLabelShown();
    m_resizingNote = std::move(note);
    m_resizePopupText = std::move(text);
    // The second extent is computed after the members have changed. When the label first appears
    // the old extent is empty, and when it goes the new one is.
    for (const std::optional<QRectF> &extent : {before, resizeLabelShown()}) {
        if (extent)
            updateCanvasRect(*extent);
    }
}

void PianoRollCanvasView::paintEvent(QPaintEvent *event)
{
    if (!m_model)
        return;
    QPainter painter(this);
    // Maps canvas coordinates to the widget: with the origin at (500, 200), that canvas point
    // lands in the top-left corner.
    painter.translate(-m_origin);
    paintRegion(painter, event->region());
}

void PianoRollCanvasView::paintRegion(QPainter &painter, const QRegion &region)
{
    // A painter clipped to a region of several rectangles blends the edges
    // of texts and antialiased lines a step apart from one clipped to a
    // rectangle, so a few stretches repainted would show seams against the
    // rest: each rectangle is painted by itself, unless there are so many
    // that their bounds cost less.
    constexpr int kRectsPaintedApart = 8;
    // Three rectangles give three clipped passes, while nine give one pass over their bounds.
    if (region.rectCount() <= 1 || region.rectCount() > kRectsPaintedApart) {
        paintCanvas(painter, toCanvas(QRectF(region.boundingRect())));
        return;
    }
    for (const QRect &rect : region) {
        const QRectF dirty = toCanvas(QRectF(rect));
        painter.save();
        // Restoring after each pass is essential: clips intersect, so without it the second of two
        // separate rectangles would be clipped to nothing.
        painter.setClipRect(dirty, Qt::IntersectClip);
        paintCanvas(painter, dirty);
        painter.restore();
    }
}

// Places the labels on first use and returns the kept list until it is reset. The model must have
// phonemes, which paintCanvas() tests before calling.
const QList<PhonemeLabel> &PianoRollCanvasView::phonemeLabels(const CanvasPaintContext &c)
{
    if (m_phonemeLabels)
        return *m_phonemeLabels;
    PianoRollViewModel &model = c.model;
    const qsizetype current = model.currentTrackIndex();
    const std::optional<PitchCurve> &edited = model.editedPitchCurve();
    const PitchRowTable &rows = c.rows;
    CanvasSongIndex &index = c.index;
    const QFontMetricsF metrics(phonemeLabelFont());
    QHash<QString, double> widths;

    PhonemeLabelContext context;
    context.axis = c.time;
    // A label sits on the row of the current track's note sounding at its score time. Where no
    // note covers that time, the edited pitch curve decides, and without a curve there is no row.
    context.rowTop = [&](double midScoreSec, double midNeutrinoSec) -> std::optional<double> {
        if (const std::optional<qsizetype> note = index.noteCovering(current, model.tick(midScoreSec)))
            return rows.top(index.notesInTickOrder(current).at(*note).pitch);
        if (!edited)
            return std::nullopt;
        return sungRowTop(edited->value(midNeutrinoSec), model.f0TransposeSemitones(), rows.noteHeight());
    };
    // Each distinct text is measured once. Like rowTop, this lambda refers to locals of this
    // method, so the context must not be kept beyond it.
    context.textWidth = [&](const QString &text) {
        auto known = widths.constFind(text);
        if (known == widths.cend())
            known = widths.insert(text, metrics.horizontalAdvance(text));
        return *known;
    };
    m_phonemeLabels = placePhonemeLabels(model.phonemes()->phonemes, context);
    return *m_phonemeLabels;
}

void PianoRollCanvasView::paintCanvas(QPainter &painter, const QRectF &dirty)
{
    if (!m_model || !m_index || !painter.isActive())
        return;
    PianoRollViewModel &model = *m_model;
    const Appearance appearance = StudioLook::appearance();
    // The width follows the frame size once the host has set one, while the height always comes
    // from the model. A null overlays pointer stands for tiles switched off.
    CanvasPaintContext c{.painter = painter,
                         .model = model,
                         .index = *m_index,
                         .dirty = dirty,
                         .pixelsPerTick = model.pixelsPerTick(),
                         .canvasWidth = m_frameSize.isEmpty() ? model.canvasWidth() : m_frameSize.width(),
                         .canvasHeight = model.canvasHeight(),
                         .rows = PitchRowTable::of(model),
                         .time = CanvasTimeAxis::of(model),
                         .appearance = appearance,
                         .lightFactor = appearance == Appearance::Light ? kLightFactor : 1.0,
                         .overlays = m_overlayTilesEnabled ? m_overlays.get() : nullptr,
                         .batchNotes = m_noteBatchingEnabled};

    // Only the whole visible rectangle is kept: the stretches an edit
    // repaints differ from pass to pass and would only push it out.
    const bool whole = dirty == toCanvas(QRectF(rect()));
    // Painting a picture of another stretch through paintCanvas() therefore leaves the kept layers
    // alone.
    const bool keepBase = m_baseLayerCacheEnabled && whole;
    // The sung take and the pitch-curve band lie between the base layers
    // and the notes, so the other tracks' notes are kept only without them.
    const WaveformData::Shared &waveform = model.waveform();
    const bool drawnBetween = (model.showWaveform() && waveform && !waveform->peaks().isEmpty() && model.showsTake())
                              || model.f0EditActive();
    const QList<MusicTrack> &tracks = model.document().tracks;
    const qsizetype current = model.currentTrackIndex();
    // The joint picture is tried only if all conditions hold; when paint() returns false, or was
    // not called, the layers are drawn one by one below. When it succeeds, waveform and edit range
    // are skipped too, which is why drawnBetween must be false.
    if (!(m_underCurrentTrackCacheEnabled && whole && !drawnBetween
          && m_underCurrentTrack->paint(c, *m_baseLayers, keepBase))) {
        m_baseLayers->paint(c, keepBase);
        drawWaveform(c);
        drawF0EditRange(c);
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            // Muted tracks are left out, and the current one waits so that it ends up above the
            // others.
            if (i != current && !tracks[i].isMuted)
                drawTrackNotes(c, i, false);
        }
    }
    // The edited track shows on top, even while it is muted.
    if (current >= 0 && current < tracks.size()) {
        drawTrackNotes(c, current, true);
        drawSlurs(c, current);
    }

    // Labels are placed only when they are shown, so hidden ones cost nothing.
    if (model.showPhonemes() && model.phonemes() && model.showsTake())
        drawPhonemes(c, phonemeLabels(c));
    drawPitchCurves(c);
    drawPlayhead(c);
    if (m_selectionRect)
        drawSelectionRect(c, *m_selectionRect);
    if (m_resizingNote && m_resizePopupText)
        drawResizeLabel(c, *m_resizingNote, *m_resizePopupText);
}

} // namespace orvel
