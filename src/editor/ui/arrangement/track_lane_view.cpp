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
#include <limits>

namespace orvel {

namespace {

constexpr double kLaneCornerRadius = 10.0;
// Bodies handed to the rasterizer together.
constexpr int kBodiesPerBatch = 24;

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
    State tinted = m_state;
    tinted.audible = state.audible;
    // Whether the track is heard is a veil over the picture, not part of it.
    if (!(tinted == state))
        m_picture.valid = false;
    m_state = state;
    update();
}

void TrackLaneView::setNotes(const NoteList &notes)
{
    if (m_pendingNotes) {
        // Prepared anew at the next paint anyway, which is already asked for.
        *m_pendingNotes = notes;
        return;
    }
    if (m_notes.isBuiltFrom(notes))
        return;
    if (const std::optional<TrackLaneNotes::Change> change = m_notes.patch(notes)) {
        if (change->any)
            redrawPicture(*change);
        return;
    }
    m_pendingNotes = notes;
    m_picture.valid = false;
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
    m_picture.valid = false;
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

void TrackLaneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_picture.valid = false;
}

QRectF TrackLaneView::middle() const
{
    const double corner = std::ceil(kLaneCornerRadius);
    return QRectF(rect()).adjusted(corner, 0, -corner, 0);
}

QColor TrackLaneView::baseColor() const
{
    return m_state.color.isValid() ? m_state.color.toRgb() : QColor(Qt::gray);
}

TrackLaneView::Pass TrackLaneView::makePass() const
{
    const QRectF bounds(rect());
    Pass pass{TrackLaneLayout({bounds, m_state.mapping, m_state.timeSignatures, m_state.ppq}), {}, {}, {}, {}, {}};
    pass.frame.addRoundedRect(bounds, kLaneCornerRadius, kLaneCornerRadius);
    pass.beatLines = pass.layout.beatLines();
    pass.barLines = pass.layout.barLines();
    if (!m_notes.isEmpty()) {
        const TrackLaneLayout::Rows rows = pass.layout.rows(m_notes.lowestPitch(), m_notes.highestPitch());
        pass.connectors = pass.layout.connectors(m_notes, rows);
        pass.bodies = pass.layout.bodies(m_notes, rows);
    }
    return pass;
}

bool TrackLaneView::canUsePicture(const QPainter &painter) const
{
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const QTransform transform = painter.deviceTransform();
    auto whole = [](double value) { return std::isfinite(value) && value == std::floor(value); };
    return ratio > 0 && transform.type() <= QTransform::TxScale && transform.m11() == ratio
           && transform.m22() == ratio && whole(transform.dx()) && whole(transform.dy())
           && whole(ratio * width()) && whole(ratio * height()) && whole(ratio * std::ceil(kLaneCornerRadius));
}

namespace {

bool bodyReaches(const QRectF &body, const QRectF &area)
{
    return body.adjusted(-1, -1, 1, 1).intersects(area);
}

QRectF connectorReach(const TrackLaneLayout::Connector &c)
{
    return QRectF(c.from, c.corner).normalized().united(QRectF(c.corner, c.to).normalized());
}

bool connectorReaches(const TrackLaneLayout::Connector &c, const QRectF &area)
{
    return connectorReach(c).adjusted(-1, -1, 1, 1).intersects(area);
}

} // namespace

void TrackLaneView::keepCorners(const Pass &pass) const
{
    // The corners draw from their own notes only, in the pass's order.
    const QRectF bounds(rect());
    const double corner = std::ceil(kLaneCornerRadius);
    const QRectF left(bounds.left(), bounds.top(), corner, bounds.height());
    const QRectF right(bounds.right() - corner, bounds.top(), corner, bounds.height());
    Pass corners = pass;
    corners.connectors.clear();
    corners.bodies.clear();
    for (const TrackLaneLayout::Connector &c : pass.connectors) {
        if (connectorReaches(c, left) || connectorReaches(c, right))
            corners.connectors.append(c);
    }
    for (const QRectF &body : pass.bodies) {
        if (bodyReaches(body, left) || bodyReaches(body, right))
            corners.bodies.append(body);
    }
    m_picture.corners = std::move(corners);
}

void TrackLaneView::ensurePicture(qreal ratio) const
{
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    if (m_picture.valid && m_picture.ratio == ratio && m_picture.image.size() == pixels)
        return;
    m_picture.valid = false;
    const Pass pass = makePass();
    const QRectF inner = middle();
    // The middle is drawn whole, opaque; the corners of the image are never
    // read, so an image of the same size is drawn over as it is.
    if (m_picture.image.size() != pixels || m_picture.image.devicePixelRatio() != ratio) {
        m_picture.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.image.setDevicePixelRatio(ratio);
    }
    {
        QPainter painter(&m_picture.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(inner, Qt::IntersectClip);
        paintBackdrop(painter, pass, inner, baseColor(), true, inner);
    }
    m_picture.ratio = ratio;
    m_picture.bodies.clear();
    for (const QRectF &body : pass.bodies) {
        if (bodyReaches(body, inner))
            m_picture.bodies.append(body);
    }
    keepCorners(pass);
    m_picture.valid = true;
}

void TrackLaneView::redrawPicture(const TrackLaneNotes::Change &change)
{
    if (!m_picture.valid || change.whole) {
        m_picture.valid = false;
        update();
        return;
    }
    const Pass pass = makePass();
    const QRectF inner = middle();
    QList<QRectF> bodies;
    for (const QRectF &body : pass.bodies) {
        if (bodyReaches(body, inner))
            bodies.append(body);
    }
    // The stretch to draw again: the ticks the moved notes and their lines
    // cover, and every batch of bodies that holds other bodies than before,
    // since bodies of one batch fill together and their shared edge pixels
    // come out as one fill, not two.
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    auto unite = [&](double from, double to) {
        left = std::min(left, from);
        right = std::max(right, to);
    };
    unite(pass.layout.x(change.fromTick) - 3.0, pass.layout.x(change.toTick) + 3.0);
    const QList<QRectF> &before = m_picture.bodies;
    const qsizetype longest = std::max(before.size(), bodies.size());
    for (qsizetype start = 0; start < longest; start += kBodiesPerBatch) {
        const QList<QRectF> was = before.mid(start, kBodiesPerBatch);
        const QList<QRectF> now = bodies.mid(start, kBodiesPerBatch);
        if (was == now)
            continue;
        for (const QList<QRectF> *batch : {&was, &now}) {
            for (const QRectF &body : *batch)
                unite(body.left() - 1.0, body.right() + 1.0);
        }
    }
    if (!std::isfinite(left) || !std::isfinite(right)) {
        m_picture.valid = false;
        update();
        return;
    }
    m_picture.bodies = std::move(bodies);
    keepCorners(pass);
    const QRect stretch =
        QRectF(QPointF(left, 0), QPointF(right, height())).toAlignedRect().intersected(rect());
    if (stretch.isEmpty())
        return;
    const QRectF redrawn = QRectF(stretch).intersected(inner);
    if (!redrawn.isEmpty()) {
        QPainter painter(&m_picture.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(inner, Qt::IntersectClip);
        painter.setClipRect(redrawn, Qt::IntersectClip);
        paintBackdrop(painter, pass, inner, baseColor(), true, redrawn);
    }
    update(stretch);
}

void TrackLaneView::paintLane(QPainter &painter, const QRectF &dirtyArea) const
{
    prepareNotes();
    const QRectF bounds(rect());
    // Whole pixels, so that the stretches painted apart meet without a seam.
    const QRectF dirty =
        dirtyArea.isEmpty() ? bounds : QRectF(dirtyArea.toAlignedRect()).intersected(bounds);
    if (dirty.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = baseColor();

    // Everything is clipped to the rounded frame. Between the corners the
    // frame is the full height, so there a plain rectangle clips the same
    // pixels, the background is one colour and every fill is a plain one;
    // only the two strips that hold the corners take the path. That middle
    // comes from the picture where the painter maps it onto whole pixels.
    const double corner = std::ceil(kLaneCornerRadius);
    const QRectF middle = this->middle();
    if (middle.width() > 0 && bounds.height() >= 2 * corner) {
        const bool fromPicture = canUsePicture(painter);
        std::optional<Pass> drawn;
        if (fromPicture)
            ensurePicture(painter.device() ? painter.device()->devicePixelRatio() : 1.0);
        else
            drawn = makePass();
        const Pass &pass = fromPicture ? *m_picture.corners : *drawn;
        const QRectF inner = middle.intersected(dirty);
        if (!inner.isEmpty()) {
            painter.save();
            painter.setClipRect(middle, Qt::IntersectClip);
            if (fromPicture) {
                const qreal ratio = m_picture.ratio;
                painter.drawImage(inner, m_picture.image,
                                  QRectF(inner.topLeft() * ratio, inner.size() * ratio));
            } else {
                paintBackdrop(painter, pass, inner, base, true, inner);
            }
            paintOver(painter, pass, inner, true);
            painter.restore();
        }
        const QRectF left(bounds.left(), bounds.top(), corner, bounds.height());
        const QRectF right(middle.right(), bounds.top(), corner, bounds.height());
        for (const QRectF &strip : {left, right}) {
            if (!strip.intersects(dirty))
                continue;
            // A corner is drawn whole, under the clip of what is painted, so
            // that it looks the same however it is reached. The strip clips
            // before the frame: the frame's clip is then worked out over the
            // strip alone, and once.
            painter.save();
            painter.setClipRect(strip, Qt::IntersectClip);
            painter.setClipPath(pass.frame, Qt::IntersectClip);
            paintBackdrop(painter, pass, strip, base, false, strip);
            paintOver(painter, pass, strip, false);
            painter.restore();
        }
    } else {
        const Pass pass = makePass();
        painter.setClipPath(pass.frame, Qt::IntersectClip);
        paintBackdrop(painter, pass, dirty, base, false, dirty);
        paintOver(painter, pass, dirty, false);
    }
    painter.restore();
}

void TrackLaneView::paintBackdrop(QPainter &painter, const Pass &pass, const QRectF &area,
                                  const QColor &base, bool plain, const QRectF &touching) const
{
    const QRectF bounds(rect());
    // Rectangles on whole pixels are filled without antialiasing: they cover
    // the same pixels, and the antialiased fill rasterizes every row of one.
    const QColor background = m_state.isSelected ? base : towardsBlack(base, 0.18);
    if (plain) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(area, background);
        painter.setRenderHint(QPainter::Antialiasing, true);
    } else {
        painter.fillPath(pass.frame, background);
    }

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
        paintNotes(painter, pass, area, base, touching);
}

void TrackLaneView::paintOver(QPainter &painter, const Pass &pass, const QRectF &area, bool plain) const
{
    const QRectF bounds(rect());
    auto fillPixels = [&](const QRectF &rect, const QColor &color) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect, color);
        painter.setRenderHint(QPainter::Antialiasing, true);
    };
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

void TrackLaneView::paintNotes(QPainter &painter, const Pass &pass, const QRectF &area, const QColor &base,
                               const QRectF &touching) const
{
    const QColor noteColor = towardsBlack(base, 0.62);
    QPainterPath connectors;
    for (const TrackLaneLayout::Connector &c : pass.connectors) {
        if (!connectorReaches(c, area) || !connectorReaches(c, touching))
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
    // a narrow stretch. Overlapping bodies fill as one: the default odd-even
    // rule would cut their common part out. The batches are counted over the
    // whole area even where only a part is drawn again, so that a body's
    // edge shared with another comes out as in the whole picture; a body
    // away from the part adds nothing to its pixels and is left out.
    QPainterPath bodies;
    bodies.setFillRule(Qt::WindingFill);
    int batched = 0;
    bool drawnInBatch = false;
    for (const QRectF &body : pass.bodies) {
        if (!bodyReaches(body, area))
            continue;
        if (bodyReaches(body, touching)) {
            addBody(bodies, body);
            drawnInBatch = true;
        }
        if (++batched == kBodiesPerBatch) {
            if (drawnInBatch)
                painter.fillPath(bodies, noteColor);
            bodies.clear();
            bodies.setFillRule(Qt::WindingFill);
            batched = 0;
            drawnInBatch = false;
        }
    }
    if (drawnInBatch)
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
        m_picture.valid = false;
        update();
    }
    return QWidget::event(event);
}

} // namespace orvel
