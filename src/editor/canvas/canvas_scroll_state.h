#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace orvel {

// Where the piano-roll canvas is scrolled to, shared with the views that
// scroll in step with it. The canvas host owns one, stores it in the editing
// model's `canvasClipView` and announces it by raising
// `canvasClipGeneration`; the time ruler and the velocity lane find it there
// (qobject_cast from canvasClipView), take origin().x() as their horizontal
// offset and follow originChanged. A host created again makes a new state,
// so a view re-attaches whenever the generation changes.
//
// Canvas coordinates are the canvas's own: x = 0 is the song start, y = 0
// the top of the highest row. A point of the host's viewport lies at
// viewport point + origin on the canvas.
class CanvasScrollState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QPointF origin READ origin NOTIFY originChanged)
    Q_PROPERTY(QSizeF visibleSize READ visibleSize NOTIFY visibleSizeChanged)

public:
    using QObject::QObject;

    // The canvas point shown at the viewport's top-left corner.
    QPointF origin() const { return m_origin; }
    // The size of the viewport, in canvas points.
    QSizeF visibleSize() const { return m_visibleSize; }
    QRectF visibleRect() const { return {m_origin, m_visibleSize}; }

    // Written by the canvas host only; each notifies when the value changed.
    void setOrigin(QPointF origin);
    void setVisibleSize(QSizeF size);

Q_SIGNALS:
    void originChanged(QPointF origin);
    void visibleSizeChanged(QSizeF size);

private:
    QPointF m_origin;
    QSizeF m_visibleSize;
};

} // namespace orvel
