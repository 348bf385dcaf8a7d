/*
 * Paints one track as a rounded lane with grid lines, a miniature of its notes and the playhead,
 * and passes input on through callbacks. The owner pushes in state, notes and playhead tick
 * separately; each setter returns early when nothing changed, and a playhead move repaints two
 * narrow strips instead of the whole lane. TrackLaneLayout turns ticks and pitches into
 * coordinates for both painting and those strips, so the two agree. The callbacks are optional and
 * are tested before each call.
 */
#include "editor/ui/track_lane_view.h"

#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_look.h"
#include "editor/arrange_wheel.h"
#include "editor/track_lane_layout.h"
#include "editor/ui/arrange_wheel_input.h"
#include "model/music_track.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kCornerRadius = 10.0;

// Scales the three colour channels by 1 - share and keeps alpha: a share of 0.18 turns a channel
// of 200 into 164.
QColor towardsBlack(const QColor &color, double share)
{
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(static_cast<float>(rgb.redF() * (1 - share)),
                            static_cast<float>(rgb.greenF() * (1 - share)),
                            static_cast<float>(rgb.blueF() * (1 - share)), rgb.alphaF());
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
}

} // namespace

// setState() skips the update when this returns true, so a field added to State has to be compared
// here too, or its changes would not be shown.
bool operator==(const TrackLaneView::State &a, const TrackLaneView::State &b)
{
    auto sameSignature = [](const TimeSignatureEvent &x, const TimeSignatureEvent &y) {
        return x.tick == y.tick && x.numerator == y.numerator && x.denominator == y.denominator;
    };
    return a.color == b.color && a.isSelected == b.isSelected && a.audible == b.audible
           && a.mapping == b.mapping && a.ppq == b.ppq
           && a.timeSignatures.size() == b.timeSignatures.size()
           && std::equal(a.timeSignatures.cbegin(), a.timeSignatures.cend(), b.timeSignatures.cbegin(),
                         sameSignature);
}

TrackLaneView::TrackLaneView(QWidget *parent) : QWidget(parent)
{
    m_state.color = colorFromHex(MusicTrack::defaultColorHex());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A default that can be replaced. exec() returns once the menu has closed, which suits the
    // menu that contextMenuEvent() keeps on its stack.
    presentMenu = [](QMenu &menu, const QPoint &at) { menu.exec(at); };
}

void TrackLaneView::setState(const State &state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void TrackLaneView::setNotes(const NoteList &notes)
{
    if (m_notes.isBuiltFrom(notes))
        return;
    m_notes = TrackLaneNotes(notes);
    update();
}

// Returns the area to repaint for the playhead at a tick, or an empty rectangle when the line is
// well outside the lane or has no finite position.
QRect TrackLaneView::playheadStrip(int64_t tick) const
{
    const TrackLaneLayout layout({QRectF(rect()), m_state.mapping, {}, m_state.ppq});
    const double x = layout.x(tick);
    if (!std::isfinite(x) || x < -4.0 || x > width() + 4.0)
        return {};
    // Five columns cover the 1.5-point line and its smoothed edges: x = 100.4 gives columns 98 to
    // 102, while the line spans 99.65 to 101.15.
    const int left = static_cast<int>(std::floor(x)) - 2;
    return QRect(left, 0, 5, height());
}

void TrackLaneView::setPlayheadTick(int64_t tick)
{
    if (tick == m_playheadTick)
        return;
    // The old strip has to be worked out before the tick is overwritten; repainting it erases the
    // previous line.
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
    paintLane(painter, QRectF(event->rect()));
}

void TrackLaneView::paintLane(QPainter &painter, const QRectF &dirtyArea) const
{
    const QRectF bounds(rect());
    // An empty area stands for the whole lane.
    const QRectF dirty = dirtyArea.isEmpty() ? bounds : dirtyArea;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    // Intersecting keeps a clip already set on the painter, such as the one for the exposed
    // region.
    painter.setClipPath(frame, Qt::IntersectClip);
    const QColor base = m_state.color.isValid() ? m_state.color.toRgb() : QColor(Qt::gray);
    painter.fillPath(frame, m_state.isSelected ? base : towardsBlack(base, 0.18));

    painter.save();
    painter.fillRect(bounds, black(0.1));
    const TrackLaneLayout layout({bounds, m_state.mapping, m_state.timeSignatures, m_state.ppq});
    auto linesIn = [&](const QList<double> &xs) {
        QList<QLineF> lines;
        for (double x : xs) {
            // The extra point on each side keeps lines whose centre is just outside the area but
            // whose width reaches into it.
            if (x >= dirty.left() - 1 && x <= dirty.right() + 1)
                lines.append(QLineF(x, bounds.top(), x, bounds.bottom()));
        }
        return lines;
    };
    painter.setPen(QPen(black(0.1), 1.0));
    painter.drawLines(linesIn(layout.beatLines()));
    painter.setPen(QPen(black(0.28), 1.0));
    // Bar lines come after beat lines, so the darker one lies on top where the two coincide.
    painter.drawLines(linesIn(layout.barLines()));

    if (!m_notes.isEmpty()) {
        const TrackLaneLayout::Rows rows = layout.rows(m_notes.lowestPitch(), m_notes.highestPitch());
        const QColor noteColor = towardsBlack(base, 0.62);
        QPainterPath connectors;
        for (const TrackLaneLayout::Connector &c : layout.connectors(m_notes, rows)) {
            // The corner can lie on any side of the end points, so both boxes are normalized
            // before they are joined.
            const QRectF reach = QRectF(c.from, c.corner).normalized().united(
                QRectF(c.corner, c.to).normalized());
            // The margin also gives a flat box some area; intersects() is false for a rectangle
            // without width or height.
            if (!reach.adjusted(-1, -1, 1, 1).intersects(dirty))
                continue;
            connectors.moveTo(c.from);
            connectors.lineTo(c.corner);
            connectors.lineTo(c.to);
        }
        QColor connectorColor = noteColor;
        connectorColor.setAlphaF(0.8f);
        // The connectors form one path that is stroked once, so the translucent colour does not
        // build up where they overlap.
        painter.strokePath(connectors, QPen(connectorColor, 1.0));
        QPainterPath bodies;
        for (const QRectF &body : layout.bodies(m_notes, rows)) {
            if (body.adjusted(-1, -1, 1, 1).intersects(dirty))
                bodies.addRoundedRect(body, 2, 2);
        }
        painter.fillPath(bodies, noteColor);
    }

    if (const std::optional<double> x = layout.playheadX(m_playheadTick)) {
        painter.setPen(QPen(StudioLook::color(StudioColor::StudioPlayhead), 1.5));
        painter.drawLine(QLineF(*x, bounds.top(), *x, bounds.bottom()));
    }
    painter.restore();

    // The veil darkens the grid, notes and playhead of an inaudible lane. It comes before the
    // selection outline, which keeps its full colour.
    if (!m_state.audible)
        painter.fillPath(frame, black(0.5));
    if (m_state.isSelected) {
        QPainterPath outline;
        // The 2-point pen is centred 1 point inside the edge and so fills the outer 2 points; the
        // radius of 9 is the frame's 10 less that inset.
        outline.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 9, 9);
        painter.strokePath(outline, QPen(StudioLook::color(StudioColor::StudioAccent), 2.0));
    }
    painter.restore();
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
    // Selection comes first, so onOpen runs after the owner has been told about this lane.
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
        // The zero timer puts the callback off until control is back in the event loop, so the
        // lane is not deleted inside its own handler. With the lane as context, Qt drops the call
        // if the lane is gone by then.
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
    // Asked when the menu opens; without a canDelete callback, deleting is unavailable.
    remove->setEnabled(canDelete ? canDelete() : false);
    connect(remove, &QAction::triggered, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (onDelete)
                onDelete();
        });
    });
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
            // The gesture value is a relative change: 0.1 becomes a factor of 1.1, -0.25 becomes
            // 0.75. The x position is relative to the lane.
            if (onZoom)
                onZoom(1.0 + gesture->value(), gesture->position().x());
            return true;
        }
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    return QWidget::event(event);
}

} // namespace orvel
