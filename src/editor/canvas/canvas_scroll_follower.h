#pragma once

#include "editor/canvas/canvas_scroll_state.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

namespace orvel {

class PianoRollViewModel;

// Keeps a side view (time ruler, velocity lane) at the canvas's horizontal
// scroll position. It follows the scroll state the canvas host leaves in
// the model's canvasClipView and moves to a new one whenever the host is
// made again (canvasClipGeneration). Moves of 0.001 points or less are not
// reported, so a vertical scroll never repaints a side view.
class CanvasScrollFollower : public QObject
{
    Q_OBJECT

public:
    explicit CanvasScrollFollower(PianoRollViewModel &model, QObject *parent = nullptr);

    double offsetX() const { return m_offsetX; }
    CanvasScrollState *observed() const { return m_observed; }

Q_SIGNALS:
    void offsetChanged(double x);

private:
    void attach();
    void originMoved(double x);

    QPointer<PianoRollViewModel> m_model;
    QPointer<CanvasScrollState> m_observed;
    QMetaObject::Connection m_connection;
    double m_offsetX = 0.0;
};

} // namespace orvel
