#pragma once

#include <QAbstractButton>

namespace orvel {

// The home panel's link to the autosave of the last session: up to two
// lines of text between a clock and a chevron.
class HomeRecoveryLink : public QAbstractButton {
  public:
    explicit HomeRecoveryLink(QWidget *parent);

    void setScale(double s);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }
    QString text() const;

  protected:
    QFont font() const;
    double symbolSide() const;
    QRectF textRect(int w, double h) const;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    double m_scale = 1;
};

} // namespace orvel
