#pragma once

#include "base/studio_palette.h"

#include <QWidget>

class QVariantAnimation;

namespace orvel {

// A run's progress as a rounded track with a fill from the leading edge,
// as wide as the track times progress / 100 (a value above 100, which a
// step counter can report, fills the whole track). A new value slides the
// fill's edge there linearly over 0.25 s.
class SynthesisProgressBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kAnimationMilliseconds = 250;

    SynthesisProgressBar(int height, StudioColor track, StudioColor fill,
                         QWidget *parent = nullptr);

    void setProgress(double percent);
    double progress() const { return m_target; }
    // The fraction drawn now (mid-animation it lags behind the progress).
    double shownFraction() const { return m_shown; }
    void setFillColor(StudioColor fill);

    QSize sizeHint() const override { return {200, height()}; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    StudioColor m_track;
    StudioColor m_fill;
    double m_target = 0;
    double m_shown = 0;
    QVariantAnimation *m_animation;
};

} // namespace orvel
