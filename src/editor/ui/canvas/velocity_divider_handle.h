#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

// The thin bar between the canvas and the velocity lane. Dragging it
// reports the vertical distance from the press (positive downward) to
// onDrag; the host turns that into the lane's height. The distance is
// measured in the handle's own coordinates: the handle moves as the host
// resizes the lane, so each report is the pointer's distance from where the
// handle now is, and the host's "height − d" follows the pointer.
class VelocityDividerHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 5;

    explicit VelocityDividerHandle(QWidget *parent = nullptr);

    std::function<void(double translation)> onDrag;

    bool isDragging() const { return m_dragging; }
    QSize sizeHint() const override { return {100, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
};

} // namespace orvel
