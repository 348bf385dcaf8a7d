#pragma once

#include <QAbstractButton>

namespace orvel {

// The add-track button: a symbol and a bold text in the accent colour on a
// rounded raised face, 26 points tall.
class AddTrackButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit AddTrackButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
