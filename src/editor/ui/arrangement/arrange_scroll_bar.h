#pragma once

#include "editor/arrangement/arrange_scroll_bar_geometry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;

namespace orvel {

class PianoRollViewModel;

// The arrangement's own horizontal scroll bar below the lanes: a rounded
// track with a knob as wide as the share of the song in view, and two
// magnifier buttons that zoom the arrangement out and in. The scroll
// position is the model's; the bar reads it and asks the model to change it.
class ArrangeScrollBar : public QWidget {
    Q_OBJECT

  public:
    explicit ArrangeScrollBar(PianoRollViewModel &model, QWidget *parent = nullptr);

    ArrangeScrollBarGeometry geometryNow() const;
    QToolButton *zoomOutButton() const { return m_zoomOut; }
    QToolButton *zoomInButton() const { return m_zoomIn; }
    bool isDraggingKnob() const { return m_grabOffset.has_value(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void refresh();
    void restyle();
    void retranslate();
    void zoom(double factor);

    QPointer<PianoRollViewModel> m_model;
    QToolButton *m_zoomOut = nullptr;
    QToolButton *m_zoomIn = nullptr;
    double m_contentWidth = 0.0;
    double m_scrollX = 0.0;
    // What the knob was last drawn for; the paint reads the model's own.
    double m_viewportWidth = -1.0;
    std::optional<double> m_grabOffset;
};

} // namespace orvel
