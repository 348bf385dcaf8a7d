/*
 * Keeps the percentage last set in m_target and the fraction being painted in m_shown.
 * setProgress() brings m_shown to the target, through the animation while the bar is visible and
 * at once while it is hidden. Painting reads m_shown alone, so each animation step only stores a
 * value and asks for a repaint.
 */
#include "synthesis/ui/synthesis_progress_bar.h"

#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace orvel {

SynthesisProgressBar::SynthesisProgressBar(int height, StudioColor track, StudioColor fill,
                                           QWidget *parent)
    : QWidget(parent), m_track(track), m_fill(fill), m_animation(new QVariantAnimation(this))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setDuration(kAnimationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

void SynthesisProgressBar::setProgress(double percent)
{
    // NaN and infinity count as 0. A negative value is kept in m_target but drawn as 0, while 150
    // gives the fraction 1.5, which the widget's edge cuts off.
    const double value = std::isfinite(percent) ? percent : 0.0;
    const double fraction = std::max(value, 0.0) / 100.0;
    if (value == m_target && m_shown == fraction)
        return;
    m_target = value;
    // A slide still running would overwrite the fraction set directly below.
    m_animation->stop();
    if (!isVisible()) {
        m_shown = fraction;
        update();
        return;
    }
    // Starting from the drawn fraction keeps the edge from jumping when a new value arrives in
    // mid-slide.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(fraction);
    m_animation->start();
}

void SynthesisProgressBar::setFillColor(StudioColor fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void SynthesisProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(track, StudioLook::color(m_track));
    const double w = width() * m_shown;
    if (w > 0) {
        QPainterPath fill;
        // The horizontal radius shrinks with a narrow fill: at height 8 and width 4 the corners
        // are 2 wide and 4 high.
        fill.addRoundedRect(QRectF(0, 0, w, height()), std::min(radius, w / 2), radius);
        p.fillPath(fill, StudioLook::color(m_fill));
    }
}

} // namespace orvel
