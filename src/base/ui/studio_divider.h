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

// The short upright rule between groups of a toolbar row: one point wide
// and 16 high in the separator colour, with 3 points of room on each side
// (7 points of the row). It keeps its height at every text size.
class StudioVerticalDivider : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kLineWidth = 1;
    static constexpr int kHeight = 16;
    static constexpr int kSidePadding = 3;

    explicit StudioVerticalDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kLineWidth + 2 * kSidePadding, kHeight}; }

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
