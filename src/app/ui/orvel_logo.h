#pragma once

#include <QWidget>

namespace orvel {

// The application's logo fitted into `size` points square, keeping its
// proportions, with a soft shadow (radius size × 0.1, size × 0.04 down).
class OrvelLogo : public QWidget {
    Q_OBJECT

  public:
    explicit OrvelLogo(double size, QWidget *parent = nullptr);

    double logoSize() const { return m_size; }
    // Without the accent the logo is drawn flat, with no shadow and no room
    // kept for one (the guide's diagram row).
    void setShowsAccent(bool shows);
    bool showsAccent() const { return m_showsAccent; }
    double shadowRadius() const { return m_size * 0.1; }
    double shadowOffset() const { return m_size * 0.04; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    double m_size;
    bool m_showsAccent = true;
};

} // namespace orvel
