#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QImage;
class QPainter;
class QVariantAnimation;

namespace orvel {

// The pressed look of the home panel's big buttons and recent cards: the
// whole label darkens (each colour channel down by 0.08) while pressed,
// easing out over 0.08 s each way. Nothing else changes.
class HomeBigButtonStyle : public QObject {
    Q_OBJECT

  public:
    static constexpr double kPressedChange = -0.08;
    static constexpr int kDurationMs = 80;

    explicit HomeBigButtonStyle(QAbstractButton *button);

    // The change now: 0 at rest, -0.08 once fully pressed.
    double brightnessChange() const { return m_change; }

    // Paints the label through `paintLabel`, darkened by the current change.
    void paint(QPainter &painter, const std::function<void(QPainter &)> &paintLabel) const;

    // Adds `change` (-1 … 1) to each colour channel of a premultiplied image.
    static void applyBrightness(QImage &image, double change);

  private:
    void follow(bool pressed);

    QPointer<QAbstractButton> m_button;
    QVariantAnimation *m_animation;
    double m_change = 0;
};

} // namespace orvel
