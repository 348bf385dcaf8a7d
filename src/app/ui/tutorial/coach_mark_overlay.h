#pragma once

#include "app/tutorial/coach_mark_geometry.h"
#include "app/tutorial/coach_step.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace orvel {

class CoachMarkBubble;
class TutorialAnchorRegistry;

// The first-run tutorial over a main window: it dims the window, opens a
// rounded hole around the current step's control, rings it, points at it
// from the text bubble, and steps through the five steps. It covers its
// parent and takes every click, so only the bubble's buttons act; keys pass
// by. The marks follow the controls live through the window's anchors. The
// menu bar stays above it and usable.
class CoachMarkOverlay : public QWidget {
    Q_OBJECT

  public:
    // `window` is the main window it covers; `onClose` ends the tutorial
    // (close, Skip and Get Started), once, after the fade.
    CoachMarkOverlay(QWidget *window, std::function<void()> onClose);
    ~CoachMarkOverlay() override;

    int stepIndex() const { return m_stepIndex; }
    int stepCount() const { return static_cast<int>(m_steps.size()); }
    const CoachStep &currentStep() const { return m_steps.at(m_stepIndex); }
    // The current step's control in the overlay's coordinates, when it counts.
    std::optional<QRectF> target() const { return m_target; }
    std::optional<QRectF> holeRect() const;
    CoachMarkBubble *bubble() const { return m_bubble; }
    double pulse() const { return m_pulse; }
    double bounce() const { return m_bounce; }

    void goBack();
    void goNext();
    // Fades out and goes, without calling onClose: the window took the
    // tutorial away.
    void dismiss();
    // What it covers of its window: everything below the menu bar.
    QRect coveredArea() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

  private:
    void place();
    void close();
    void fadeOut(std::function<void()> then);
    void paintArrow(QPainter &painter) const;

    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
    // The window owns it, and may delete it first when it goes.
    QPointer<TutorialAnchorRegistry> m_registry;
    QList<CoachStep> m_steps;
    int m_stepIndex = 0;
    CoachMarkBubble *m_bubble;
    std::optional<QRectF> m_target;
    std::optional<CoachMarkGeometry::Placement> m_placement;
    double m_pulse = 1.0;
    double m_bounce = 0.0;
    QVariantAnimation *m_pulseAnimation;
    QVariantAnimation *m_bounceAnimation;
    QVariantAnimation *m_fade;
    double m_fadeLevel = 0.0;
    bool m_closing = false;
};

} // namespace orvel
