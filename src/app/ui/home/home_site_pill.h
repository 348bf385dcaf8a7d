#pragma once

#include <QAbstractButton>

namespace orvel {

// The home panel's capsule link to one of the two web sites.
class HomeSitePill : public QAbstractButton {
  public:
    HomeSitePill(const char *titleKey, QWidget *parent);

    void setScale(double s);
    QSize sizeHint() const override;
    QString text() const;

  protected:
    QFont font() const;
    void paintEvent(QPaintEvent *event) override;

  private:
    const char *m_key;
    double m_scale = 1;
};

} // namespace orvel
