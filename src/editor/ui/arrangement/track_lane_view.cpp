/*
 * Keeps one lane's picture in step with its state, notes and playhead, and turns input into
 * callbacks. Each setter compares first, then drops the kept picture, has a stretch of it redrawn,
 * or asks for a repaint of what moved. Painting runs from paintEvent to paintLane, which prepares
 * pending notes before it builds the scene. Until then m_notes may be older than the last list
 * given, so readers go through notes() or prepareNotes().
 */
#include "editor/ui/arrangement/track_lane_view.h"

#include "base/app_language.h"
#include "base/ui/hex_color.h"
#include "editor/arrangement/arrange_wheel.h"
#include "editor/arrangement/track_lane_layout.h"
#include "editor/ui/arrangement/arrange_wheel_input.h"
#include "model/music_track.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace orvel {

TrackLaneView::TrackLaneView(QWidget *parent) : QWidget(parent)
{
    m_state.color = colorFromHex(MusicTrack::defaultColorHex());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    presentMenu = [](QMenu &menu, const QPoint &at) { menu.exec(at); };
}

void TrackLaneView::setState(const State &state)
{
    if (state == m_state)
        return;
    // The old state with only the new `audible` put in: if that equals the new state, nothing else
    // changed and the picture stays. Muting alone passes this test; muting together with a new
    // colour does not, and drops the picture.
    State tinted = m_state;
    tinted.audible = state.audible;
    // Whether the track is heard is a veil over the picture, not part of it.
    if (!(tinted == state))
        m_painter.drop();
    m_state = state;
    update();
}

void TrackLaneView::setNotes(const NoteList &notes)
{
    // This has to come before the comparison with m_notes, which is older than the pending list: a
    // list equal to m_notes would return early and leave the outdated pending one to be painted.
    if (m_pendingNotes) {
        // Prepared anew at the next paint anyway, which is already asked for.
        *m_pendingNotes = notes;
        return;
    }
    if (m_notes.isBuiltFrom(notes))
        return;
    // An empty result means the list could not be patched in and falls through to a full rebuild.
    // The scene is taken after the patch, so the redraw works from the new notes.
    if (const std::optional<TrackLaneNotes::Change> change = m_notes.patch(notes)) {
        if (change->any) {
            const QRect stretch = m_painter.redraw(scene(), *change);
            if (!stretch.isEmpty())
                update(stretch);
        }
        return;
    }
    m_pendingNotes = notes;
    m_painter.drop();
    update();
}

const TrackLaneNotes &TrackLaneView::notes() const
{
    prepareNotes();
    return m_notes;
}

void TrackLaneView::prepareNotes() const
{
    if (!m_pendingNotes)
        return;
    m_notes = TrackLaneNotes(*m_pendingNotes);
    m_pendingNotes.reset();
    m_painter.drop();
}

// The strip is five pixels wide around the line: x = 100.7 gives left = 98 and covers 98 to 102.
// The tests also keep a non-finite or far-off x from reaching the cast to int, which would be
// undefined.
QRect TrackLaneView::playheadStrip(int64_t tick) const
{
    const TrackLaneLayout layout({QRectF(rect()), m_state.mapping, {}, m_state.ppq});
    const double x = layout.x(tick);
    if (!std::isfinite(x) || x < -4.0 || x > width() + 4.0)
        return {};
    const int left = static_cast<int>(std::floor(x)) - 2;
    return QRect(left, 0, 5, height());
}

void TrackLaneView::setPlayheadTick(int64_t tick)
{
    if (tick == m_playheadTick)
        return;
    // Taken before the tick is replaced, else the place where the old line must be erased is lost.
    const QRect before = playheadStrip(m_playheadTick);
    m_playheadTick = tick;
    const QRect after = playheadStrip(tick);
    if (!before.isEmpty())
        update(before);
    if (!after.isEmpty())
        update(after);
}

void TrackLaneView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The event's rectangle bounds all the areas asked for, so strips at 98 and 400 repainted in
    // one pass give a dirty rectangle that spans both.
    paintLane(painter, QRectF(event->rect()));
}

void TrackLaneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture was made for the old rect(); Qt asks for the repaint itself.
    m_painter.drop();
}

TrackLanePainter::Scene TrackLaneView::scene() const
{
    return {QRectF(rect()), m_state, m_notes, m_playheadTick};
}

void TrackLaneView::paintLane(QPainter &painter, const QRectF &dirty) const
{
    prepareNotes();
    m_painter.paint(painter, scene(), dirty);
}

void TrackLaneView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return; // the context menu selects
    if (onSelect)
        onSelect();
}

void TrackLaneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends a normal press before the double click, so onSelect runs twice in all and must bear
    // being repeated.
    if (onSelect)
        onSelect();
    if (onOpen)
        onOpen();
}

void TrackLaneView::contextMenuEvent(QContextMenuEvent *event)
{
    if (onSelect)
        onSelect();
    const AppLanguage &language = AppLanguage::shared();
    // The menu is not the lane's child and its actions run after it closed:
    // deleting the track removes this lane.
    QMenu menu;
    QAction *open = menu.addAction(language.localized(QStringLiteral("ピアノロールを開く")));
    connect(open, &QAction::triggered, this, [this] {
        // Waits for the next turn of the event loop, so the callback does not run inside the
        // menu's signal. With `this` as context the call is cancelled if the lane is gone by then.
        QTimer::singleShot(0, this, [this] {
            if (onOpen)
                onOpen();
        });
    });
    menu.addSeparator();
    QAction *duplicate = menu.addAction(language.localized(QStringLiteral("トラックを複製")));
    connect(duplicate, &QAction::triggered, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (onDuplicate)
                onDuplicate();
        });
    });
    QAction *remove = menu.addAction(language.localized(QStringLiteral("トラックを削除")));
    // Asked once as the menu is built; with no canDelete set, the action is disabled.
    remove->setEnabled(canDelete ? canDelete() : false);
    connect(remove, &QAction::triggered, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (onDelete)
                onDelete();
        });
    });
    // The menu lives on this stack frame, so a replacement for presentMenu has to finish with it
    // before returning, as exec does.
    if (presentMenu)
        presentMenu(menu, event->globalPos());
}

void TrackLaneView::wheelEvent(QWheelEvent *event)
{
    const ArrangeWheelInput input = ArrangeWheelInput::from(*event);
    const std::optional<double> distance = ArrangeWheel::laneScroll(input.dx, input.dy, input.precise);
    if (!distance) {
        event->ignore(); // the list that holds the lanes scrolls
        return;
    }
    if (onScrollBy)
        onScrollBy(*distance);
    event->accept();
}

bool TrackLaneView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change, not a factor: 0.05 becomes 1.05 and -0.1 becomes
            // 0.9. The x is in the lane's own coordinates.
            if (onZoom)
                onZoom(1.0 + gesture->value(), gesture->position().x());
            return true;
        }
    } else if (event->type() == QEvent::PaletteChange) {
        // The kept picture may hold colours of the old palette.
        m_painter.drop();
        update();
    }
    return QWidget::event(event);
}

} // namespace orvel
