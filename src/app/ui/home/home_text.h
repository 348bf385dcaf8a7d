#pragma once

#include "base/studio_palette.h"

#include <QLabel>

namespace orvel {

// A text of the home panel in a palette colour whose font the view sets at
// each scale.
class HomeText : public QLabel {
  public:
    HomeText(StudioColor color, QWidget *parent);

    void recolour();

  private:
    StudioColor m_color;
};

} // namespace orvel
