#pragma once

#include "editor/pictures/picture_crop_geometry.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace orvel {

// The square of the crop sheet: the picture under a fixed circle or rounded
// square, moved by dragging and scaled by a pinch (where the platform
// delivers one) or by the sheet's zoom controls.
class PictureCropArea : public QWidget {
    Q_OBJECT

  public:
    PictureCropArea(QImage picture, UserImageShape shape, QWidget *parent = nullptr);

    const PictureCropGeometry &geometry() const { return m_geometry; }
    const QImage &picture() const { return m_picture; }
    void setZoom(double zoom);
    void reset();
    // The frame drawn over the picture, in the area's coordinates.
    QPainterPath framePath() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  Q_SIGNALS:
    void geometryChanged();

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void changed();
    // The picture at the current zoom, kept so a drag only moves it.
    const QPixmap &preview();

    QImage m_picture;
    UserImageShape m_shape;
    PictureCropGeometry m_geometry;
    std::optional<QPointF> m_dragStartOffset;
    QPointF m_dragStartPoint;
    std::optional<double> m_pinchStart;
    double m_pinchMagnification = 1;
    QPixmap m_preview;
    double m_previewZoom = 0;
    qreal m_previewRatio = 0;
};

} // namespace orvel
