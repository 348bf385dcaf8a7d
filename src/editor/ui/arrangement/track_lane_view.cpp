#include "editor/ui/arrangement/track_lane_view.h"

#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_look.h"
#include "editor/arrangement/arrange_wheel.h"
#include "editor/arrangement/track_lane_layout.h"
#include "editor/ui/arrangement/arrange_wheel_input.h"
#include "model/music_track.h"

#include <QContextMenuEvent>
#include <QImage>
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

constexpr double kLaneCornerRadius = 10.0;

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

// A note body: a rectangle with corners of radius 2 (less on a body too
// small for them), built directly; QPainterPath::addRoundedRect goes through
// the general arc code, which costs more than the body's fill on a dense lane.
void addBody(QPainterPath &path, const QRectF &body)
{
    // The control points of a quarter circle as a cubic curve.
    constexpr double kKappa = 0.5522847498;
    const double rx = std::min(2.0, body.width() / 2.0);
    const double ry = std::min(2.0, body.height() / 2.0);
    const double cx = rx * kKappa;
    const double cy = ry * kKappa;
    const double l = body.left();
    const double r = body.right();
    const double t = body.top();
    const double b = body.bottom();
    path.moveTo(r, t + ry);
    path.cubicTo(r, t + ry - cy, r - rx + cx, t, r - rx, t);
    path.lineTo(l + rx, t);
    path.cubicTo(l + rx - cx, t, l, t + ry - cy, l, t + ry);
    path.lineTo(l, b - ry);
    path.cubicTo(l, b - ry + cy, l + rx - cx, b, l + rx, b);
    path.lineTo(r - rx, b);
    path.cubicTo(r - rx + cx, b, r, b - ry + cy, r, b - ry);
    path.closeSubpath();
}

} // namespace

bool operator==(const TrackLaneView::State &a, const TrackLaneView::State &b)
{
    return a.color == b.color && a.isSelected == b.isSelected && a.audible == b.audible
           && a.mapping == b.mapping && a.ppq == b.ppq && a.timeSignatures == b.timeSignatures;
}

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
    // Whole pixels, so that the stretches painted apart meet without a seam.
    const QRectF dirty =
        dirtyArea.isEmpty() ? bounds : QRectF(dirtyArea.toAlignedRect()).intersected(bounds);
    if (dirty.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Pass pass{TrackLaneLayout({bounds, m_state.mapping, m_state.timeSignatures, m_state.ppq}), {}, {}, {}, {}, {}, {}};
    pass.frame.addRoundedRect(bounds, kLaneCornerRadius, kLaneCornerRadius);
    pass.beatLines = pass.layout.beatLines();
    pass.barLines = pass.layout.barLines();
    if (!m_notes.isEmpty()) {
        const TrackLaneLayout::Rows rows = pass.layout.rows(m_notes.lowestPitch(), m_notes.highestPitch());
        pass.connectors = pass.layout.connectors(m_notes, rows);
        pass.bodies = pass.layout.bodies(m_notes, rows);
    }
    const QColor base = m_state.color.isValid() ? m_state.color.toRgb() : QColor(Qt::gray);

    // Everything is clipped to the rounded frame. Between the corners the
    // frame is the full height, so there a plain rectangle clips the same
    // pixels, the background is one colour and every fill is a plain one;
    // only the two strips that hold the corners take the path.
    const double corner = std::ceil(kLaneCornerRadius);
    const QRectF middle = bounds.adjusted(corner, 0, -corner, 0);
    if (middle.width() > 0 && bounds.height() >= 2 * corner) {
        const QRectF inner = middle.intersected(dirty);
        if (!inner.isEmpty()) {
            painter.save();
            painter.setClipRect(middle, Qt::IntersectClip);
            pass.area = inner;
            paintArea(painter, pass, base, true);
            painter.restore();
        }
        const QRectF left(bounds.left(), bounds.top(), corner, bounds.height());
        const QRectF right(middle.right(), bounds.top(), corner, bounds.height());
        if (left.intersects(dirty) || right.intersects(dirty)) {
            painter.save();
            painter.setClipPath(pass.frame, Qt::IntersectClip);
            for (const QRectF &strip : {left, right}) {
                pass.area = strip.intersected(dirty);
                if (pass.area.isEmpty())
                    continue;
                painter.save();
                painter.setClipRect(strip, Qt::IntersectClip);
                paintArea(painter, pass, base, false);
                painter.restore();
            }
            painter.restore();
        }
    } else {
        painter.setClipPath(pass.frame, Qt::IntersectClip);
        pass.area = dirty;
        paintArea(painter, pass, base, false);
    }
    painter.restore();
}

void TrackLaneView::paintArea(QPainter &painter, const Pass &pass, const QColor &base, bool plain) const
{
    const QRectF bounds(rect());
    const QRectF &area = pass.area;
    // Rectangles on whole pixels are filled without antialiasing: they cover
    // the same pixels, and the antialiased fill rasterizes every row of one.
    auto fillPixels = [&](const QRectF &rect, const QColor &color) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect, color);
        painter.setRenderHint(QPainter::Antialiasing, true);
    };
    const QColor background = m_state.isSelected ? base : towardsBlack(base, 0.18);
    if (plain)
        fillPixels(area, background);
    else
        painter.fillPath(pass.frame, background);

    // Grid lines sit at floor(x) + 0.5 and are 1 point wide: each covers
    // exactly one pixel column. Over the plain background the column's
    // colour is known, and an opaque column skips the blending.
    const GridColors grid = plain ? gridColors(background) : GridColors{black(0.1), black(0.28)};
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, black(0.1));
    auto fillLines = [&](const QList<double> &xs, const QColor &color) {
        for (double x : xs) {
            if (x >= area.left() - 1 && x <= area.right() + 1)
                painter.fillRect(QRectF(x - 0.5, bounds.top(), 1.0, bounds.height()), color);
        }
    };
    fillLines(pass.beatLines, grid.beat);
    fillLines(pass.barLines, grid.bar);
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (!m_notes.isEmpty())
        paintNotes(painter, pass, base);

    if (const std::optional<double> x = pass.layout.playheadX(m_playheadTick)) {
        painter.setPen(QPen(StudioLook::color(StudioColor::StudioPlayhead), 1.5));
        painter.drawLine(QLineF(*x, bounds.top(), *x, bounds.bottom()));
    }

    if (!m_state.audible) {
        if (plain)
            fillPixels(area, black(0.5));
        else
            painter.fillPath(pass.frame, black(0.5));
    }
    if (m_state.isSelected) {
        const QColor accent = StudioLook::color(StudioColor::StudioAccent);
        if (plain) {
            // Between the corners the outline is two bands 2 points high.
            fillPixels(QRectF(area.left(), bounds.top(), area.width(), 2.0), accent);
            fillPixels(QRectF(area.left(), bounds.bottom() - 2.0, area.width(), 2.0), accent);
        } else {
            QPainterPath outline;
            outline.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 9, 9);
            painter.strokePath(outline, QPen(accent, 2.0));
        }
    }
}

void TrackLaneView::paintNotes(QPainter &painter, const Pass &pass, const QColor &base) const
{
    const QRectF &area = pass.area;
    const QColor noteColor = towardsBlack(base, 0.62);
    QPainterPath connectors;
    for (const TrackLaneLayout::Connector &c : pass.connectors) {
        const QRectF reach = QRectF(c.from, c.corner).normalized().united(QRectF(c.corner, c.to).normalized());
        if (!reach.adjusted(-1, -1, 1, 1).intersects(area))
            continue;
        connectors.moveTo(c.from);
        connectors.lineTo(c.corner);
        connectors.lineTo(c.to);
    }
    QColor connectorColor = noteColor;
    connectorColor.setAlphaF(0.8f);
    painter.strokePath(connectors, QPen(connectorColor, 1.0));

    // The bodies go to the rasterizer a few at a time: one path of every
    // visible note spans the whole lane and makes it sweep the lane again for
    // each band its memory holds. Notes come in time order, so a batch covers
    // a narrow stretch; bodies of one opaque colour look the same however
    // they are batched. Overlapping bodies fill as one: the default odd-even
    // rule would cut their common part out.
    constexpr int kBodiesPerBatch = 24;
    QPainterPath bodies;
    bodies.setFillRule(Qt::WindingFill);
    int batched = 0;
    for (const QRectF &body : pass.bodies) {
        if (!body.adjusted(-1, -1, 1, 1).intersects(area))
            continue;
        addBody(bodies, body);
        if (++batched == kBodiesPerBatch) {
            painter.fillPath(bodies, noteColor);
            bodies.clear();
            bodies.setFillRule(Qt::WindingFill);
            batched = 0;
        }
    }
    if (batched > 0)
        painter.fillPath(bodies, noteColor);
}

TrackLaneView::GridColors TrackLaneView::gridColors(const QColor &background) const
{
    if (m_gridColors && m_gridColors->first == background.rgba())
        return m_gridColors->second;
    // Composed by the same fills the lane makes, so the colours are exactly
    // those of a line blended over the veiled background.
    QImage pixel(2, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter composer(&pixel);
        composer.fillRect(pixel.rect(), background);
        composer.fillRect(pixel.rect(), black(0.1));
        composer.fillRect(QRect(0, 0, 1, 1), black(0.1));
        composer.fillRect(QRect(1, 0, 1, 1), black(0.28));
    }
    const GridColors colors{pixel.pixelColor(0, 0), pixel.pixelColor(1, 0)};
    m_gridColors = std::make_pair(background.rgba(), colors);
    return colors;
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
