#pragma once

#include <QWidget>

namespace orvel {

// A one-point line in the subtle fill, as wide as offered.
class StudioDivider : public QWidget {
    Q_OBJECT

  public:
    explicit StudioDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

  protected:
    void paintEvent(QPaintEvent *event) override;
};

// A two-point line with a dark edge (top, or left when vertical) and a light
// edge, as long as offered.
class StudioStrongDivider : public QWidget {
    Q_OBJECT

  public:
    explicit StudioStrongDivider(Qt::Orientation orientation, QWidget *parent = nullptr);
    Qt::Orientation orientation() const { return m_orientation; }
    QSize sizeHint() const override { return {2, 2}; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Qt::Orientation m_orientation;
};

} // namespace orvel
