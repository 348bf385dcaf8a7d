/*
 * Relays the horizontal part of a canvas scroll to a side view. attach() takes the scroll state
 * out of the model and subscribes to it, originMoved() filters what it sends, and both report
 * through offsetChanged.
 */
#include "editor/canvas/canvas_scroll_follower.h"

#include "editor/canvas/canvas_scroll_state.h"
#include "editor/piano_roll_view_model.h"

#include <cmath>

namespace orvel {

CanvasScrollFollower::CanvasScrollFollower(PianoRollViewModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        if (property == PianoRollViewModel::Property::canvasClipGeneration)
            attach();
    });
    attach();
}

void CanvasScrollFollower::attach()
{
    CanvasScrollState *state = m_model ? qobject_cast<CanvasScrollState *>(m_model->canvasClipView.data()) : nullptr;
    if (state == m_observed)
        return;
    // Otherwise a previous state that is still alive would keep moving the offset.
    disconnect(m_connection);
    m_observed = state;
    if (!state)
        return;
    m_connection = connect(state, &CanvasScrollState::originChanged, this,
                           [this](QPointF origin) { originMoved(origin.x()); });
    // The connection brings later moves only, so the present position is read here.
    m_offsetX = state->origin().x();
    Q_EMIT offsetChanged(m_offsetX);
}

void CanvasScrollFollower::originMoved(double x)
{
    // Measured from the last reported offset, so tiny moves add up until they count.
    if (std::abs(x - m_offsetX) <= 0.001)
        return;
    m_offsetX = x;
    Q_EMIT offsetChanged(x);
}

} // namespace orvel
