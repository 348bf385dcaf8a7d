#pragma once

#include "base/studio_palette.h"

#include <QWidget>

namespace orvel {

// A band of the window filled with a palette colour at an opacity, resolved
// each time it paints so it follows the theme.
class ColoredBand : public QWidget
{
    Q_OBJECT

public:
    explicit ColoredBand(StudioColor color, double opacity = 1.0, QWidget *parent = nullptr);
    StudioColor colorRole() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StudioColor m_color;
    double m_opacity;
};

} // namespace orvel
