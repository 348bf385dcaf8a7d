#pragma once

#include "base/studio_palette.h"

#include <QWidget>

#include <optional>

namespace orvel {

// A container that fills itself with a palette colour, square or with
// rounded corners, with an optional one-point border inside its edge. It
// adds no padding: the caller's layout pads the content.
class FilledPanel : public QWidget {
    Q_OBJECT

  public:
    explicit FilledPanel(StudioColor fill, double cornerRadius = 0, QWidget *parent = nullptr);

    // The fill at a fraction of its own opacity (a tinted band).
    void setFillOpacity(double opacity);
    void setBorder(StudioColor color, double opacity);

    StudioColor fill() const { return m_fill; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    StudioColor m_fill;
    double m_radius;
    double m_fillOpacity = 1;
    std::optional<StudioColor> m_border;
    double m_borderOpacity = 1;
};

} // namespace orvel
