/*
 * Sets the dragging flag before calling out, so a nested change from `onBegin` cannot begin the
 * drag twice.
 */
#include "editor/arrangement/track_slider_drag.h"

namespace orvel {

void TrackSliderDrag::change(double value, const std::function<void()> &onBegin,
                             const std::function<void(double)> &onChange)
{
    if (!m_dragging) {
        m_dragging = true;
        if (onBegin)
            onBegin();
    }
    if (onChange)
        onChange(value);
}

} // namespace orvel
