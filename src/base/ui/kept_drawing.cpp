#include "base/ui/kept_drawing.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace orvel {

namespace {

// The image the raster engine paints into, and where `rect` lands in it.
QImage *readableTarget(QPainter &painter, const QRect &rect, const QRegion &dirty, QRect &pixels)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    if (!(QRegion(rect) - dirty).isEmpty() || painter.hasClipping() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    // Mapped by a scale alone onto whole pixels: then what was kept is laid
    // back one pixel to one.
    const QTransform transform = painter.deviceTransform();
    const QRectF mapped = transform.mapRect(QRectF(rect));
    auto whole = [](double value) { return std::isfinite(value) && value == std::floor(value); };
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m11() != transform.m22()
        || !whole(mapped.left()) || !whole(mapped.top()) || !whole(mapped.width()) || !whole(mapped.height()))
        return nullptr;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    if (image->depth() != 32)
        return nullptr;
    pixels = mapped.toRect();
    if (!image->rect().contains(pixels))
        return nullptr;
    return image;
}

} // namespace

void KeptDrawing::paint(QPainter &painter, const QRect &rect, const QRegion &dirty,
                        const std::function<void()> &draw)
{
    QRect pixels;
    QImage *target = rect.isEmpty() ? nullptr : readableTarget(painter, rect, dirty, pixels);
    if (!target) {
        // What was kept stays right for its backdrop.
        draw();
        return;
    }
    QImage beneath = target->copy(pixels);
    if (!m_drawn.isNull() && beneath == m_beneath) {
        // The kept pixels are copied back, not blended: they already hold
        // the backdrop.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_drawn.setDevicePixelRatio(painter.deviceTransform().m11());
        painter.drawImage(QPointF(rect.topLeft()), m_drawn);
        painter.restore();
        return;
    }
    painter.save();
    draw();
    painter.restore();
    m_beneath = std::move(beneath);
    m_drawn = target->copy(pixels);
}

void KeptDrawing::forget()
{
    m_beneath = QImage();
    m_drawn = QImage();
}

} // namespace orvel
