#pragma once

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;
class QRegion;

namespace orvel {

// What a widget drew over what lay beneath it, kept together with that
// backdrop. A widget that is not opaque (a soft edge, a tint that lets the
// card show through) cannot keep a picture of itself alone: laid over the
// backdrop, such a picture rounds differently from drawing straight onto
// it. Kept with its backdrop instead, the pixels are the drawing's own, and
// while the same pixels lie beneath again they are copied back as they
// were.
//
// It keeps only what it can read back: a paint by the raster engine into an
// image (a window's backing store, a grab), the widget's whole rectangle to
// be painted, mapped onto whole device pixels. Anything else is drawn as it
// always is.
class KeptDrawing {
  public:
    // Paints `rect` (the widget's, in its own coordinates) either from what
    // was kept over the same backdrop or by `draw`, then keeps the result.
    // `dirty` is the paint event's region.
    void paint(QPainter &painter, const QRect &rect, const QRegion &dirty, const std::function<void()> &draw);
    // Lets go of what was kept; the next paint draws.
    void forget();
    bool isKept() const { return !m_drawn.isNull(); }

  private:
    QImage m_beneath;
    QImage m_drawn;
};

} // namespace orvel
