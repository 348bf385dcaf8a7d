/*
 * Shows a picture under a fixed frame and lets the user move and zoom it. Dragging, pinching,
 * setZoom and reset all alter the one m_geometry and then call changed(), which schedules a
 * repaint and emits geometryChanged, so a listener can read the new state from geometry().
 * Painting places a cached, scaled pixmap by that geometry and lays the mask and outlines over it.
 */
#include "editor/ui/pictures/picture_crop_area.h"

#include "base/ui/studio_look.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

PictureCropArea::PictureCropArea(QImage picture, UserImageShape shape, QWidget *parent)
    : QWidget(parent), m_picture(std::move(picture)), m_shape(shape)
{
    m_geometry.picture = QSizeF(m_picture.size());
    setFixedSize(sizeHint());
    setCursor(Qt::OpenHandCursor);
}

QSize PictureCropArea::sizeHint() const
{
    const int side = int(PictureCropGeometry::kSide);
    return {side, side};
}

void PictureCropArea::setZoom(double zoom)
{
    m_geometry.setZoom(zoom);
    changed();
}

void PictureCropArea::reset()
{
    m_geometry.reset();
    changed();
}

void PictureCropArea::changed()
{
    update();
    Q_EMIT geometryChanged();
}

QPainterPath PictureCropArea::framePath() const
{
    const double side = m_geometry.side;
    QPainterPath path;
    if (m_shape == UserImageShape::Circle) {
        path.addEllipse(QRectF(0, 0, side, side));
    } else {
        // The corner radius follows the side: a side of 300 would give 48.
        const double radius = 0.16 * side;
        path.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    }
    return path;
}

const QPixmap &PictureCropArea::preview()
{
    const qreal ratio = devicePixelRatioF();
    // The picture is fixed after construction, so only zoom and screen density make the pixmap
    // stale; a drag changes neither and reuses it.
    if (m_preview.isNull() || m_previewZoom != m_geometry.zoom || m_previewRatio != ratio) {
        // Sized in device pixels: 4000 pixels at scale 0.1 on a screen of ratio 2 become 800,
        // drawn 400 wide once the ratio is set on the pixmap. At least 1 keeps a very thin picture
        // from vanishing.
        const double scale = m_geometry.scale() * ratio;
        const QSize size(std::max(1, int(std::lround(m_picture.width() * scale))),
                         std::max(1, int(std::lround(m_picture.height() * scale))));
        m_preview = QPixmap::fromImage(
            m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_preview.setDevicePixelRatio(ratio);
        m_previewZoom = m_geometry.zoom;
        m_previewRatio = ratio;
    }
    return m_preview;
}

void PictureCropArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF square(0, 0, m_geometry.side, m_geometry.side);
    painter.setClipRect(square);
    painter.fillRect(square, StudioLook::color(StudioColor::StudioBackground));
    if (!m_picture.isNull()) {
        const QPixmap &shown = preview();
        painter.drawPixmap(m_geometry.pictureRect().topLeft(), shown);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath mask;
    // With the odd-even rule the area inside the frame lies in both shapes and stays unfilled, so
    // only the surroundings are masked.
    mask.setFillRule(Qt::OddEvenFill);
    mask.addRect(square);
    mask.addPath(framePath());
    painter.fillPath(mask, StudioLook::color(StudioColor::StudioCropMask));
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioCropRing), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(framePath());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom; the
    // smaller rectangle keeps it within the clip.
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

void PictureCropArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A set start offset also marks that a drag is running. Each move is worked out from this
    // start and the whole distance since, so errors of single steps do not add up.
    m_dragStartOffset = m_geometry.offset;
    m_dragStartPoint = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PictureCropArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStartOffset)
        return;
    m_geometry.drag(*m_dragStartOffset, event->position() - m_dragStartPoint);
    changed();
}

void PictureCropArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragStartOffset) {
        m_dragStartOffset.reset();
        setCursor(Qt::OpenHandCursor);
    }
}

bool PictureCropArea::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchStart = m_geometry.zoom;
            m_pinchMagnification = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // A zoom step that comes without a begin starts its own pinch from the current zoom.
            if (!m_pinchStart) {
                m_pinchStart = m_geometry.zoom;
                m_pinchMagnification = 1;
            }
            // The platform reports each step's change; the pinch's own
            // magnification is their product.
            m_pinchMagnification *= 1 + gesture->value();
            // The zoom comes from the pinch's start, not from the previous step: from 1.5, steps
            // of 0.1 and 0.2 give 1.1 x 1.2 = 1.32, so 1.98 is asked for.
            setZoom(*m_pinchStart * m_pinchMagnification);
            return true;
        case Qt::EndNativeGesture:
            m_pinchStart.reset();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

} // namespace orvel
