#pragma once

#include "base/studio_palette.h"

#include <QWidget>

#include <optional>

namespace orvel {

// A panel behind grouped content: a rounded rectangle filled with a palette
// colour (at an opacity) and, when given, outlined inside its edge. The
// colours are resolved at paint time, so theme changes apply at once. It
// adds no padding of its own.
class RoundedBox : public QWidget {
    Q_OBJECT

  public:
    struct Outline {
        StudioColor color;
        double opacity = 1.0;
        double width = 1.0;
    };

    RoundedBox(double radius, std::optional<StudioColor> fill, double fillOpacity = 1.0,
               std::optional<Outline> outline = {}, QWidget *parent = nullptr);

    void setFill(std::optional<StudioColor> fill, double opacity = 1.0);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    double m_radius;
    std::optional<StudioColor> m_fill;
    double m_fillOpacity;
    std::optional<Outline> m_outline;
};

// A one-point rule in the hairline colour, as wide as offered.
QWidget *makeHairline(QWidget *parent = nullptr);

} // namespace orvel
