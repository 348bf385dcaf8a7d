/*
 * Draws a picture resource at a height that follows from its width. The constructor reads the
 * image's size, on which hasImage() and the layout methods rest; paintEvent() loads the pixels
 * when first needed and keeps them. An appearance change just repaints, because the border colour
 * is looked up at each paint.
 */
#include "help/ui/guide_picture.h"

#include "base/ui/studio_look.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

GuidePicture::GuidePicture(const QString &name, double cornerRadius, QWidget *parent)
    : QWidget(parent), m_name(name), m_radius(cornerRadius), m_size(QImageReader(resourcePath(name)).size())
{
    setObjectName(QStringLiteral("guidePicture"));
    if (!hasImage())
        qWarning("[Guide] ⚠ picture %s is missing", qUtf8Printable(resourcePath(name)));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            qOverload<>(&QWidget::update));
}

QString GuidePicture::resourcePath(const QString &name)
{
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".png");
}

int GuidePicture::heightForWidth(int width) const
{
    // This also keeps the division below from a zero image width.
    if (!hasImage() || width <= 0)
        return 0;
    // An image of 1600 by 900 at width 800 gets a height of 450.
    return int(std::lround(double(width) * m_size.height() / m_size.width()));
}

QSize GuidePicture::sizeHint() const
{
    // The image's own size (a plain PNG counts its pixels as points),
    // scaled to the page by the layout.
    const int width = hasImage() ? m_size.width() : 0;
    return {width, heightForWidth(width)};
}

QSize GuidePicture::minimumSizeHint() const
{
    // Lets the layout make the picture narrower than the image's own width.
    return {0, 0};
}

void GuidePicture::paintEvent(QPaintEvent *)
{
    if (!hasImage())
        return;
    if (m_image.isNull())
        m_image = QImage(resourcePath(m_name));
    // The size may have been readable though the pixels fail to decode; the reserved area then
    // stays blank.
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    QPainterPath shape;
    shape.addRoundedRect(area, m_radius, m_radius);
    p.setClipPath(shape);
    // The frame follows the aspect ratio; a layout that hands over another
    // height still shows the whole image, centred, never stretched.
    QSizeF fitted = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    // In an area of 800 by 500, an image of 1600 by 900 is fitted to 800 by 450 and starts 25
    // below the top.
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    p.drawImage(target, m_image);
    // The border is drawn unclipped, so the clip's edge cannot thin it.
    p.setClipping(false);
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
    p.setBrush(Qt::NoBrush);
    // The half-unit inset puts the one-unit pen wholly inside the widget, and the radius shrinks
    // with it to stay parallel to the corner. The max() keeps a radius below 0.5 from turning
    // negative.
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, m_radius - 0.5),
                      std::max(0.0, m_radius - 0.5));
}

} // namespace orvel
