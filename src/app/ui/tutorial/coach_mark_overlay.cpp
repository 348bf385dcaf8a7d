/*
 * Lays a dim sheet over a window and marks the current tutorial step's control with a hole, a ring
 * and an arrow from a text bubble. Step changes, moved controls, a new text size and resizing all
 * end in place(), which turns the registry's rectangles into m_target and m_placement and moves
 * the bubble. paintEvent() draws from those two and from the levels the three animations write.
 * Closing goes through fadeOut(); what follows the fade depends on whether close() or dismiss()
 * began it.
 */
#include "app/ui/tutorial/coach_mark_overlay.h"

#include "app/ui/tutorial/coach_mark_bubble.h"
#include "app/ui/tutorial/tutorial_anchor_registry.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"

#include <QEasingCurve>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace orvel {

namespace {

constexpr double kCoachCornerRadius = 12;
constexpr double kDim = 0.62;
constexpr int kPulseMs = 1200;
constexpr int kBounceMs = 700;
constexpr int kFadeMs = 200;

// The curve is symmetric about its middle, so progress 0.5 gives 0.5. The last point must be (1,
// 1), or the spline would not end at full progress.
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QPainterPath roundedRect(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCoachCornerRadius, kCoachCornerRadius);
    return path;
}

} // namespace

CoachMarkOverlay::CoachMarkOverlay(QWidget *window, std::function<void()> onClose)
    : QWidget(window), m_window(window), m_onClose(std::move(onClose)),
      m_registry(&TutorialAnchorRegistry::forWindow(window)), m_steps(CoachStep::tutorialSteps()),
      m_bubble(new CoachMarkBubble(this)), m_pulseAnimation(new QVariantAnimation(this)),
      m_bounceAnimation(new QVariantAnimation(this)), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("coachMarkOverlay"));
    // Without focus of its own, the overlay leaves the keyboard with the widget that had it.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(coveredArea());
    // A child widget does not follow its parent's size by itself; the filter hears of the window's
    // changes and sets the geometry again.
    window->installEventFilter(this);

    m_bubble->onClose = [this] { close(); };
    m_bubble->onBack = [this] { goBack(); };
    m_bubble->onNext = [this] { goNext(); };

    m_pulseAnimation->setStartValue(1.0);
    m_pulseAnimation->setEndValue(1.18);
    m_pulseAnimation->setDuration(kPulseMs);
    m_pulseAnimation->setEasingCurve(easeInOut());
    m_pulseAnimation->setLoopCount(-1);
    connect(m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_pulse = v.toDouble();
        if (m_target)
            update();
    });

    // Forward and back again in one loop: 0 → 1 → 0, each half eased.
    m_bounceAnimation->setStartValue(0.0);
    // The value runs to 2 and is folded back at 1: t = 1.5 becomes 2.0 - 1.5 = 0.5, the same place
    // as t = 0.5 on the way out. One loop thus lasts 1400 ms.
    m_bounceAnimation->setEndValue(2.0);
    m_bounceAnimation->setDuration(2 * kBounceMs);
    m_bounceAnimation->setLoopCount(-1);
    connect(m_bounceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        m_bounce = easeInOut().valueForProgress(t <= 1.0 ? t : 2.0 - t);
        if (m_target)
            update();
    });

    // The dimming fades; the bubble shows at once (an effect over the whole
    // overlay would draw it and the window through an offscreen copy).
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fadeLevel = v.toDouble();
        update();
    });

    connect(m_registry, &TutorialAnchorRegistry::anchorsChanged, this, &CoachMarkOverlay::place);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        // The labels take the new size first; the bubble measures after them.
        QTimer::singleShot(0, this, [this] {
            // The height has to be settled before place(), which centres the bubble by its current
            // size.
            m_bubble->fitHeight();
            place();
        });
    });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            qOverload<>(&QWidget::update));
    // Counted by the registry, so it needs exactly one stopWatching(), which the destructor makes.
    m_registry->startWatching();

    // The step goes in before place(), which reads the bubble's size to lay it out.
    m_bubble->showStep(currentStep(), m_stepIndex, stepCount());
    place();
    raise();
    m_pulseAnimation->start();
    m_fade->start();
}

CoachMarkOverlay::~CoachMarkOverlay()
{
    if (m_registry)
        m_registry->stopWatching();
}

std::optional<QRectF> CoachMarkOverlay::holeRect() const
{
    if (!m_target)
        return std::nullopt;
    return CoachMarkGeometry::hole(*m_target, QSizeF(size()));
}

// With a menu bar at y 0 and 24 high, bottom() is 23, so the covered area starts at y 24. Without
// a window it is an empty rectangle.
QRect CoachMarkOverlay::coveredArea() const
{
    if (!m_window)
        return {};
    // The menu bar stays usable: the first step points the user at File.
    QRect area = m_window->rect();
    if (auto *main = qobject_cast<QMainWindow *>(m_window.data())) {
        // isHidden() is true for a menu bar hidden explicitly, not for one whose window has yet to
        // show, so the area is right before the first show too.
        if (QWidget *menu = main->menuWidget(); menu && !menu->isHidden())
            area.setTop(menu->geometry().bottom() + 1);
    }
    return area;
}

void CoachMarkOverlay::dismiss()
{
    // Taken away by the window (the home panel opened, the introduction
    // asked for): it fades out as it came, without ending the tutorial.
    m_onClose = nullptr;
    // close() has already faded it to nothing, so there is no animation left to wait for.
    if (m_closing && m_fade->state() != QAbstractAnimation::Running) {
        deleteLater();
        return;
    }
    // If close() is still fading, this replaces its ending and carries on from the level reached.
    // deleteLater() matters because the call comes from a signal of m_fade, a child that a direct
    // delete would destroy in the middle of emitting.
    fadeOut([this] { deleteLater(); });
}

void CoachMarkOverlay::goBack()
{
    if (m_stepIndex < 1)
        return;
    --m_stepIndex;
    m_bubble->showStep(currentStep(), m_stepIndex, stepCount());
    place();
}

void CoachMarkOverlay::goNext()
{
    // With five steps the last index is 4, and 4 >= 5 - 1 ends the call; the index therefore stays
    // valid for currentStep().
    if (m_stepIndex >= stepCount() - 1)
        return;
    ++m_stepIndex;
    m_bubble->showStep(currentStep(), m_stepIndex, stepCount());
    place();
}

// A second call during or after the fade does nothing, so the callback runs once at most. Unlike
// dismiss(), this does not delete the overlay.
void CoachMarkOverlay::close()
{
    if (m_closing)
        return;
    fadeOut([this] {
        if (m_onClose)
            m_onClose();
    });
}

// Starts from the level reached, so closing at 0.4 during the fade-in goes from 0.4 to 0 without a
// flash to full dimming.
void CoachMarkOverlay::fadeOut(std::function<void()> then)
{
    m_closing = true;
    m_bubble->setEnabled(false);
    m_fade->stop();
    // Drops the ending of an earlier fade, so that just the latest `then` runs. The valueChanged
    // connection is another signal and stays.
    disconnect(m_fade, &QVariantAnimation::finished, this, nullptr);
    m_fade->setStartValue(m_fadeLevel);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::finished, this, std::move(then));
    m_fade->start();
}

// Works out target, bubble position and arrow afresh from the current step. Without a registry, a
// matching anchor or a target that counts, the bubble sits in the middle and no arrow is placed.
void CoachMarkOverlay::place()
{
    const CoachStep &step = currentStep();
    std::optional<QRectF> raw;
    const TutorialAnchorMap anchors = m_registry ? m_registry->anchors() : TutorialAnchorMap();
    if (anchors.contains(step.anchor)) {
        // Anchors are in window coordinates, the overlay's start below the menu bar. With the
        // overlay at (0, 24), a control at (100, 124) becomes (100, 100).
        const QPoint origin = m_window ? mapTo(m_window->window(), QPoint(0, 0)) : QPoint();
        raw = anchors.value(step.anchor).translated(-QPointF(origin));
    }
    // Read before m_target is overwritten; the comparison below needs the old state to tell an
    // appearing target from a changed one.
    const bool hadTarget = m_target.has_value();
    m_target = CoachMarkGeometry::visibleTarget(raw, QSizeF(size()));

    QPointF centre(width() / 2.0, height() / 2.0);
    m_placement.reset();
    if (m_target) {
        // The bubble as laid out, not the nominal 200 high: with the system
        // fonts it is often much taller, and a nominal size would push it off
        // the top or onto its control.
        m_placement = CoachMarkGeometry::placement(*m_target, QSizeF(size()), step.preferredBubbleSide,
                                                   QSizeF(m_bubble->size()));
        centre = m_placement->bubbleCentre;
    }
    // From centre to top left: a bubble 380 wide centred at x 400 goes to x 210.
    m_bubble->move(static_cast<int>(std::lround(centre.x() - m_bubble->width() / 2.0)),
                   static_cast<int>(std::lround(centre.y() - m_bubble->height() / 2.0)));

    // The arrow swings again whenever it comes back on screen.
    if (m_target && !hadTarget) {
        // Going straight from one control to another takes neither branch, so the swing runs on
        // without a jump.
        m_bounceAnimation->stop();
        m_bounce = 0;
        m_bounceAnimation->start();
    } else if (!m_target) {
        m_bounceAnimation->stop();
        m_bounce = 0;
    }
    update();
}

bool CoachMarkOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // LayoutRequest is included because the menu bar can change while the window keeps its size. A
    // new child is stacked on top of the overlay, and ChildAdded arrives while that child is still
    // being set up, so raise() waits for the next turn.
    if (watched == m_window) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            setGeometry(coveredArea());
        else if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}

void CoachMarkOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void CoachMarkOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_fadeLevel);

    QPainterPath dim;
    // With odd-even filling, a point inside both the rectangle and the hole counts twice and stays
    // unpainted, which leaves the window visible there.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(rect()));
    const std::optional<QRectF> opening = holeRect();
    if (opening)
        dim.addPath(roundedRect(*opening));
    p.fillPath(dim, QColor::fromRgbF(0, 0, 0, static_cast<float>(kDim)));
    if (!opening)
        return;

    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    const QPointF centre = opening->center();
    p.save();
    // Moving the centre to the origin and back makes the ring grow about its own middle instead of
    // the overlay's corner.
    p.translate(centre);
    p.scale(m_pulse, m_pulse);
    p.translate(-centre);
    // setOpacity() replaces the former value, so the fade level has to be multiplied in again. A
    // pulse of 1.1 gives 0.9 of it.
    p.setOpacity(m_fadeLevel * std::clamp(2.0 - m_pulse, 0.0, 1.0));
    QPen outer(accent, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A non-cosmetic pen scales with the ring: 3 wide at rest, 3.54 at a pulse of 1.18.
    outer.setCosmetic(false);
    p.setPen(outer);
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedRect(*opening));
    // Brings back the plain scale and the fade opacity for the steady ring and the arrow.
    p.restore();

    p.setPen(QPen(StudioLook::withOpacity(accent, 0.9), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedRect(*opening));

    paintArrow(p);
}

void CoachMarkOverlay::paintArrow(QPainter &p) const
{
    if (!m_placement)
        return;
    const QPointF from = m_placement->arrowStart;
    const QPointF to = m_placement->arrowEnd;
    const QPointF tip = CoachMarkGeometry::arrowTip(from, to, m_bounce);
    const QColor warning = StudioLook::color(StudioColor::StudioWarning);
    const QColor glow = StudioLook::withOpacity(warning, 0.55 * 0.4);

    // The dash pattern is in pen widths: 6 on, 4 off at width 3.
    const QList<qreal> dashes{6.0 / 3.0, 4.0 / 3.0};
    QPen glowPen(glow, 9, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    // Divided by this pen's width of 9, the pattern is again 6 on and 4 off, so the glow's dashes
    // lie under the shaft's.
    glowPen.setDashPattern({6.0 / 9.0, 4.0 / 9.0});
    p.setPen(glowPen);
    p.drawLine(from, tip);
    QPen shaft(warning, 3, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    shaft.setDashPattern(dashes);
    shaft.setMiterLimit(10);
    p.setPen(shaft);
    p.drawLine(from, tip);

    // The direction comes from the fixed ends, not from the swinging tip, so the head keeps its
    // angle. An arrow straight down, d = (0, 50), gives a quarter turn, as y grows downwards.
    const QPointF d = to - from;
    const auto corners = CoachMarkGeometry::arrowHeadCorners(tip, std::atan2(d.y(), d.x()), 16);
    QPainterPath head;
    head.moveTo(corners[0]);
    head.lineTo(corners[1]);
    head.lineTo(corners[2]);
    head.closeSubpath();
    p.setPen(QPen(glow, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
    // Filled after the glow, it covers the inner half of the 6 wide stroke and leaves 3 showing
    // outside.
    p.fillPath(head, warning);
}

// Accepting keeps the event from travelling on to the parent window. The hole is merely painted,
// so a click inside it ends here as well.
void CoachMarkOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void CoachMarkOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void CoachMarkOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void CoachMarkOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace orvel
