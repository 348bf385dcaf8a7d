#include "base/ui/quiet_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace orvel {

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

QuietScrollBar::Shown QuietScrollBar::shown() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void QuietScrollBar::sliderChange(SliderChange change)
{
    // The orientation, and anything before the first paint, always repaints.
    if (change == SliderOrientationChange || !m_painted) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A range change is usually followed by a new value in the same turn
    // (a list that follows its end), so the look is compared once the turn's
    // changes are made, not halfway.
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            if (!m_painted || *m_painted != shown())
                update();
        },
        Qt::QueuedConnection);
}

void QuietScrollBar::paintEvent(QPaintEvent *event)
{
    m_painted = shown();
    QScrollBar::paintEvent(event);
}

} // namespace orvel
