#pragma once

#include <QWidget>

namespace orvel {

// The bar at the bottom of the home panel with the product name and version.
class HomeFooter : public QWidget {
  public:
    explicit HomeFooter(QWidget *parent);

    void setScale(double s);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    double m_scale = 1;
};

} // namespace orvel
