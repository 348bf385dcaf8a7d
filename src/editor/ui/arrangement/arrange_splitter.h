#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

// The thin bar dragged to resize two neighbouring areas. It only reports the
// drag: onBegin once a drag starts (after the pointer moved a point), then
// onDrag with the distance from the press along its axis, measured in
// global coordinates so the bar moving with the resized area does not
// disturb it. The caller keeps, applies and stores the size.
class ArrangeSplitter : public QWidget {
    Q_OBJECT

  public:
    enum class Axis { Vertical, Horizontal };

    static constexpr int kThickness = 5;

    explicit ArrangeSplitter(Axis axis, QWidget *parent = nullptr);

    std::function<void(double)> onDrag;
    std::function<void()> onBegin;

    Axis axis() const { return m_axis; }
    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    Axis m_axis;
    bool m_dragging = false;
    bool m_hovering = false;
    std::optional<QPointF> m_pressAt;
};

} // namespace orvel
