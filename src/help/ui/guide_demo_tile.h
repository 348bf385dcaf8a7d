#pragma once

#include "help/guide_demo_frames.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace orvel {

class GuideDemoClock;
class StudioLabel;

// One looping demo: a bold heading, a 110-point animation area redrawn on
// every tick of the shared clock, and a wrapping caption. A frame depends on
// the clock, the period and the area's size alone.
class GuideDemoTile : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kAreaHeight = 110;

    GuideDemoTile(GuideDemoFrames::Demo demo, const QString &title, const QString &caption,
                  double period = GuideDemoFrames::kPeriod, GuideDemoClock *clock = nullptr,
                  QWidget *parent = nullptr);
    ~GuideDemoTile() override;

    GuideDemoFrames::Demo demo() const { return m_demo; }
    double phase() const;
    QWidget *area() const { return m_area; }

    // One frame of `demo` drawn into `size` at phase t (the area's paint).
    static void paintFrame(QPainter &p, GuideDemoFrames::Demo demo, double t, QSizeF size,
                           qreal devicePixelRatio);

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    GuideDemoFrames::Demo m_demo;
    double m_period;
    GuideDemoClock *m_clock;
    QWidget *m_area;
    QPointer<QObject> m_watchedScroll;
};

} // namespace orvel
