#pragma once

#include "editor/arrangement/arrange_ruler_layout.h"
#include "editor/rulers/ruler_loop_drag.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

class PianoRollViewModel;

// The thin ruler above the track lanes: bar numbers, beat ticks, the loop
// range and the playhead. A click moves the playhead; Shift and a drag
// marks a loop range on the editor's grid; the wheel scrolls the arrangement sideways and a
// pinch zooms it. It follows the editing model and reports the width of the
// arrangement's viewport to it.
class ArrangeRulerView : public QWidget {
    Q_OBJECT

  public:
    explicit ArrangeRulerView(PianoRollViewModel &model, QWidget *parent = nullptr);

    // Moves the playhead; supplied by the host.
    std::function<void(int64_t)> onSeek;

    // Copies the model's state; a playhead step alone repaints its strips.
    void refresh();
    ArrangeRulerLayout::Input input() const;
    std::optional<int64_t> loopAnchorTick() const
    {
        return m_loopDrag ? std::optional<int64_t>(m_loopDrag->anchorTick()) : std::nullopt;
    }

    void paintRuler(QPainter &painter) const;
    QRect playheadStrip(int64_t tick) const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

  private:
    int64_t tickAt(double x) const;
    void reportWidth();
    void retranslate();

    QPointer<PianoRollViewModel> m_model;
    ArrangeRulerLayout::Input m_input;
    std::optional<RulerLoopDrag> m_loopDrag;
};

} // namespace orvel
