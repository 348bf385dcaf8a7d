#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace orvel {

// The frame drawn over a picture being cropped: the user's own icon is a
// circle, a voice's picture a rounded square. The stored file is square
// either way.
enum class UserImageShape { Circle, RoundedSquare };

// How a picture lies under the fixed square of the crop sheet: the user's
// zoom (1 to 4, where 1 lets the picture's shorter side just fill the
// square) and the offset of the picture's centre from the square's centre,
// in points. Offsets are always kept where the picture still covers the
// whole square.
struct PictureCropGeometry {
    static constexpr double kSide = 320;
    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 4;
    static constexpr double kZoomStep = 1.25;

    QSizeF picture; // pixels
    double side = kSide;
    double zoom = 1;
    QPointF offset; // points, x right and y down

    // The zoom clamped to 1...4; a zoom that is not a finite number is 1.
    static double clampedZoom(double zoom);
    // Points per picture pixel at zoom 1.
    double baseScale() const;
    double scale() const { return baseScale() * clampedZoom(zoom); }
    // How far the picture may move each way at a zoom.
    QPointF maxOffset(double atZoom) const;
    // The offset made finite and clamped for a zoom.
    QPointF legalOffset(const QPointF &wanted, double atZoom) const;
    QPointF legalOffset(const QPointF &wanted) const { return legalOffset(wanted, zoom); }

    // The one way the zoom changes: the picture point under the square's
    // centre stays there, and the offset stays legal.
    void setZoom(double requested);
    // A drag from the offset it began at, moved by its translation.
    void drag(const QPointF &startOffset, const QPointF &translation);
    void reset();
    bool isAtStart() const { return zoom == 1 && offset == QPointF(); }
    bool canZoomOut() const { return zoom > kMinZoom; }
    bool canZoomIn() const { return zoom < kMaxZoom; }

    // Where the picture is drawn, relative to the square's top-left corner.
    QRectF pictureRect() const;
    // The square the stored picture is cut from, in pixels, origin top left.
    QRectF cropRect() const;
    static QRectF cropRect(double imageWidth, double imageHeight, double side, double zoom,
                           const QPointF &offset);
};

} // namespace orvel
