/*
 * Draws one velocity bar per note of the current track and turns presses, drags and arrow keys
 * into velocity edits on the model. Each paint with a live model records the track index, notes
 * and colour it used in m_drawn. When the document changes, showsWhatItDrew() compares the song
 * with that record and the repaint is skipped if the visible bars would come out the same.
 * Painting, hit-testing and reading a velocity from the pointer all go through laneLayout(), so
 * they agree on where a bar stands. Edits push their undo step before touching the model.
 */
#include "editor/ui/canvas/velocity_lane_view.h"

#include "base/ui/hex_color.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_look.h"
#include "editor/canvas/canvas_scroll_follower.h"
#include "editor/canvas/canvas_song_index.h"
#include "editor/voices/voice_color_store.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace orvel {

VelocityLaneView::VelocityLaneView(PianoRollViewModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_follower(new CanvasScrollFollower(model, this)),
      m_index(new CanvasSongIndex(model, this))
{
    setFocusPolicy(Qt::ClickFocus);
    // With this attribute Qt does not erase the background first, so paintEvent() has to fill the
    // lane before it draws the bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_follower, &CanvasScrollFollower::offsetChanged, this, [this] { update(); });
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        using P = PianoRollViewModel::Property;
        // A document change is the one kind that may be skipped. A new track, zoom or selection
        // repaints without asking the record.
        if (property == P::document && showsWhatItDrew())
            return;
        if (property == P::document || property == P::currentTrackIndex || property == P::pixelsPerBeat
            || property == P::selectedNoteIDs)
            update();
    });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
    followTextScale(this);
}

VelocityLaneView::~VelocityLaneView() = default;

double VelocityLaneView::scrollOffsetX() const
{
    return m_follower->offsetX();
}

// The model is held by a QPointer, which turns null when the model is destroyed; the layout then
// falls back to 0.15 pixels per tick.
VelocityLaneLayout VelocityLaneView::laneLayout() const
{
    return {double(height()), m_model ? m_model->pixelsPerTick() : 0.15, scrollOffsetX()};
}

// A colour stored for the track's voice wins over the track's own colour. The model is used
// unchecked here, so callers test m_model first.
QColor VelocityLaneView::trackColor(const MusicTrack &track) const
{
    if (const std::optional<QString> voice = m_model->voiceColors().colorHex(track.characterName))
        return colorFromHex(*voice);
    return colorFromHex(track.colorHex);
}

// True when a repaint would give the same bars: same track index, same colour, and notes that are
// either untouched or differ only where the view does not show it. Before the first paint there is
// no record, so the answer is false.
bool VelocityLaneView::showsWhatItDrew()
{
    if (!m_drawn || !m_model || m_drawn->track != m_model->currentTrackIndex())
        return false;
    const QList<MusicTrack> &tracks = m_model->document().tracks;
    const qsizetype at = m_drawn->track;
    // The recorded index may lie past the end once tracks have been removed, so it is checked
    // before at().
    if (at < 0 || at >= tracks.size())
        return false;
    const MusicTrack &track = tracks.at(at);
    if (trackColor(track) != m_drawn->color)
        return false;
    if (track.notes.isSharedWith(m_drawn->notes))
        return true;
    if (!barsInViewAlike(m_drawn->notes, track.notes))
        return false;
    // What is on screen is what these notes draw: the next edit is compared
    // with them.
    m_drawn->notes = track.notes;
    return true;
}

// Walks both lists chunk by chunk and passes over chunks whose storage is still shared, so the
// work grows with the edited chunks rather than with the whole track.
bool VelocityLaneView::barsInViewAlike(const NoteList &drawn, const NoteList &now) const
{
    // Bars stack in the track's order, so a note that moved to another place
    // in it may change which bar lies on top: anything but notes changed in
    // place is drawn again.
    if (drawn.size() != now.size() || drawn.chunkCount() != now.chunkCount())
        return false;
    const VelocityLaneLayout lane = laneLayout();
    const double right = width() + 1.0;
    // The view is widened by one pixel on each side. In a lane 800 wide, a bar starting at 801
    // still counts as visible and one starting at 802 does not.
    const auto inView = [&](const NoteEvent &note) {
        const QRectF bar = lane.barRect(note);
        return bar.right() >= -1.0 && bar.left() <= right;
    };
    for (qsizetype c = 0; c < now.chunkCount(); ++c) {
        const QList<NoteEvent> &was = drawn.chunk(c);
        const QList<NoteEvent> &is = now.chunk(c);
        if (was.isSharedWith(is))
            continue;
        if (was.size() != is.size())
            return false;
        for (qsizetype i = 0; i < is.size(); ++i) {
            const NoteEvent &a = was.at(i);
            const NoteEvent &b = is.at(i);
            // A bar is its note's place, length and velocity, and its
            // colour the selection's (which repaints by itself); a new
            // pitch or lyric draws nothing here.
            if (a.id == b.id && a.tick == b.tick && a.duration == b.duration && a.velocity == b.velocity)
                continue;
            // Both states matter: a note that left the view has to be erased, and one that entered
            // it has to be drawn.
            if (inView(a) || inView(b))
                return false;
        }
    }
    return true;
}

void VelocityLaneView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void VelocityLaneView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    if (!m_model)
        return;
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));

    QFont caption;
    caption.setPixelSize(9);
    painter.setFont(caption);
    painter.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
    painter.drawText(QPointF(4, 4 + QFontMetricsF(caption).ascent()), QStringLiteral("VEL"));

    const MusicTrack track = m_model->currentTrack();
    const QColor plain = trackColor(track);
    // Keeping a copy of the notes gives the next document change something to be compared with, by
    // shared storage first and by content second.
    m_drawn = Drawn{m_model->currentTrackIndex(), track.notes, plain};
    const QColor selected = StudioLook::color(StudioColor::VelocityBlue);
    const QSet<QUuid> &selection = m_model->selectedNoteIDs();
    const VelocityLaneLayout lane = laneLayout();
    const QRectF dirty = event->rect();
    // Only the notes that can reach the repainted span, found in tick order:
    // a bar is at least 2 points wide, so the span starts 2 points early.
    const double ppt = lane.pixelsPerTick > 0.0 ? lane.pixelsPerTick : 0.15;
    // With 0.15 pixels per tick, a scroll of 300 and a dirty span from 0 to 100, this gives tick
    // 1986 (298 / 0.15) to 2674 (401 / 0.15, cut to 2673, plus 1 for the part cut off). The floor
    // at 0 covers the start of the song, where the early 2 points would make the tick negative.
    const auto fromTick = static_cast<int64_t>(std::max(0.0, (dirty.left() - 2.0 + lane.scrollX) / ppt));
    const auto toTick = static_cast<int64_t>(std::max(0.0, (dirty.right() + 1.0 + lane.scrollX) / ppt)) + 1;
    const qsizetype trackIndex = m_model->currentTrackIndex();
    const NoteList &ordered = m_index->notesInTickOrder(trackIndex);
    const CanvasSongIndex::Range range = m_index->notesReaching(trackIndex, fromTick, toTick);
    // Bars are stacked in the track's own order, the order a press searches
    // (from the last): of overlapping bars the one on top is the one taken.
    QList<std::pair<qsizetype, qsizetype>> drawn; // place in the track, place in tick order
    for (qsizetype i = range.begin; i < range.end; ++i) {
        const QRectF bar = lane.barRect(ordered.at(i));
        // The tick range is slightly generous, so the bar's real rectangle decides.
        if (bar.right() < dirty.left() || bar.left() > dirty.right())
            continue;
        // The place in the track comes first in the pair because the default pair comparison below
        // then sorts by stacking order.
        drawn.append({m_index->storedIndex(trackIndex, i), i});
    }
    if (!std::is_sorted(drawn.cbegin(), drawn.cend()))
        std::sort(drawn.begin(), drawn.end());
    for (const auto &[stored, i] : drawn) {
        const NoteEvent &note = ordered.at(i);
        const QRectF bar = lane.barRect(note);
        QColor color = selection.contains(note.id) ? selected : plain;
        const QColor cap = color;
        // The body is 80 % opaque, so a bar underneath shows through; the 2-pixel cap keeps the
        // full colour and marks the exact velocity.
        color.setAlphaF(0.8);
        painter.fillRect(bar, color);
        painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 2), cap);
    }
}

// The velocity is set at the press itself, before any movement. The undo step is pushed first so
// that it holds the value from before the press. The search uses only x, so pressing above a short
// bar takes it too; a press that finds no note leaves the id empty and applyDrag() does nothing.
void VelocityLaneView::mousePressEvent(QMouseEvent *event)
{
    if (!m_model || event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_draggingNoteID = laneLayout().noteAt(m_model->currentTrack().notes, event->position().x());
    if (m_draggingNoteID)
        m_model->pushUndo(QStringLiteral("編集"));
    applyDrag(event->position());
}

void VelocityLaneView::mouseMoveEvent(QMouseEvent *event)
{
    // For a move event button() is Qt::NoButton; the held buttons are in buttons().
    if (m_model && (event->buttons() & Qt::LeftButton))
        applyDrag(event->position());
}

void VelocityLaneView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_draggingNoteID.reset();
    // The end is reported even when the press found no note, so the host must accept an end
    // without a drag before it.
    if (onVelocityDrag)
        onVelocityDrag(std::nullopt, QPointF());
}

// Finds the dragged note again by its id on each call, because the model's notes may have changed
// since the last one. A note that has since disappeared from the current track is ignored.
void VelocityLaneView::applyDrag(QPointF position)
{
    if (!m_draggingNoteID)
        return;
    const qsizetype trackIndex = m_model->currentTrackIndex();
    const MusicTrack track = m_model->currentTrack();
    const auto found = std::find_if(track.notes.cbegin(), track.notes.cend(),
                                    [this](const NoteEvent &note) { return note.id == *m_draggingNoteID; });
    if (found == track.notes.cend())
        return;
    NoteEvent note = *found;
    note.velocity = laneLayout().velocityAt(position.y());
    m_model->updateNote(note, trackIndex);
    update();
    if (onVelocityDrag)
        onVelocityDrag(note.velocity, mapToGlobal(position));
}

void VelocityLaneView::keyPressEvent(QKeyEvent *event)
{
    if (!m_model || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)) {
        // The base class ignores keys it has no use for, which lets them travel on to the parent
        // widget.
        QWidget::keyPressEvent(event);
        return;
    }
    nudgeSelected(event->key() == Qt::Key_Up ? 1 : -1, event->isAutoRepeat());
}

// Collects the notes whose velocity really changes and hands them to the model as one batch. With
// 100 and 127 selected, Up changes the first to 101 and leaves the second out, as the clamp
// returns its old value.
void VelocityLaneView::nudgeSelected(int64_t delta, bool repeated)
{
    // A new press starts a new step; the repeats of a held key join it.
    if (!repeated)
        m_heldKeyStepOpen = false;
    QList<NoteEvent> changed;
    for (NoteEvent note : m_model->selectedNotes()) {
        const int64_t velocity = std::clamp<int64_t>(note.velocity + delta, 1, 127);
        if (velocity == note.velocity)
            continue;
        note.velocity = velocity;
        changed.append(note);
    }
    // Already at the limit: nothing to undo and nothing changed in the song.
    if (changed.isEmpty())
        return;
    // The step opens at the first real change, not at the key press, so a key pressed at the limit
    // leaves no empty undo step.
    if (!m_heldKeyStepOpen) {
        m_model->pushUndo(QStringLiteral("編集"));
        m_heldKeyStepOpen = true;
    }
    m_model->updateNotes(m_model->currentTrackIndex(), changed);
    update();
}

} // namespace orvel
