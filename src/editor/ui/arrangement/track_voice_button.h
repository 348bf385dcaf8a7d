#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace orvel {

// A track card's voice button: a note, the voice's name and a chevron on a
// capsule of the track's colour.
class TrackVoiceButton : public QAbstractButton {
  public:
    explicit TrackVoiceButton(QWidget *parent);

    QString voice;
    QColor tint;
    QString colorHex;
    bool expanded = false;

    QSize sizeHint() const override { return {80, 22}; }
    QSize minimumSizeHint() const override { return {30, 22}; }
    QString label() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
