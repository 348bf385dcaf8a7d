#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace orvel {

// A level from 0 to 1 as a capsule filled from its start (left, or bottom
// when vertical) with a green-to-red gradient, with optional tick lines. The
// caller maps its signal to 0…1; the bar knows nothing of decibels.
class LevelMeterBar : public QWidget {
    Q_OBJECT

  public:
    explicit LevelMeterBar(Qt::Orientation axis = Qt::Horizontal, QWidget *parent = nullptr);

    double level() const { return m_level; }
    void setLevel(double level);
    Qt::Orientation axis() const { return m_axis; }
    void setAxis(Qt::Orientation axis);
    QList<double> ticks() const { return m_ticks; }
    void setTicks(const QList<double> &ticks);

    // Below 0 and not-a-number count as 0, above 1 as 1.
    static double clampedLevel(double level);
    // The filled part of a bar of `size`.
    static QRectF fillRect(const QSizeF &size, Qt::Orientation axis, double level);
    // A tick line at fraction `t` of the length from the start; not clamped.
    static QLineF tickLine(const QSizeF &size, Qt::Orientation axis, double t);
    // The four gradient colours, the same in both looks.
    static const QList<QColor> &meterColors();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    double m_level = 0;
    Qt::Orientation m_axis;
    QList<double> m_ticks;
};

} // namespace orvel
