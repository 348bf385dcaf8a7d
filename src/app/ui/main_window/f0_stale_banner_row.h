#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace orvel {

class F0StaleBanner;

// The editor's row for the stale pitch-curve card: the card at its right,
// inset 8 points from the top and 12 from the trailing edge. The row takes
// its place in the column at once; the card enters by moving down from above
// while it fades in, and leaves by moving back up while it fades out, drawn
// as a picture over the column that has already closed up beneath it.
class F0StaleBannerRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kDurationMs = 250;

    explicit F0StaleBannerRow(QWidget *parent = nullptr);

    F0StaleBanner *banner() const { return m_banner; }
    // Shows or hides the row with the card's transition; a call that changes
    // nothing does nothing.
    void setShown(bool shown);

    // The transition under way, or none (tests step through it).
    QVariantAnimation *transition() const { return m_transition; }
    // The picture of the leaving card while it moves out, or none.
    QWidget *leavingCard() const { return m_leaving; }
    // Where the card rests once it has come in, in the row.
    QRect restingGeometry() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void placeCard(double progress);
    void leave();

    F0StaleBanner *m_banner = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QPointer<QVariantAnimation> m_transition;
    QPointer<QWidget> m_leaving;
    double m_progress = 1.0;
};

} // namespace orvel
