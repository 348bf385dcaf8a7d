#pragma once

#include "base/studio_palette.h"

#include <QWidget>

namespace orvel {

// A rounded surface of the home panel in a palette colour.
class HomeRoundedPanel : public QWidget {
  public:
    HomeRoundedPanel(StudioColor color, QWidget *parent);

    void setRadius(double radius);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    StudioColor m_color;
    double m_radius = 0;
};

} // namespace orvel
