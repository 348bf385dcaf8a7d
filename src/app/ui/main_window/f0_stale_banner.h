#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>

class QPropertyAnimation;

namespace orvel {

// The card that warns that the pitch curve no longer fits the notes: an
// icon, the title and detail of the stale state, "再合成" and a dismiss
// cross. Drawn by hand; the two buttons are invisible hit areas over their
// drawings (for clicks, focus and tooltips). Hovering scales the card by
// 1.02 around its centre over 0.15 s.
class F0StaleBanner : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double hoverScale READ hoverScale WRITE setHoverScale)

  public:
    explicit F0StaleBanner(QWidget *parent = nullptr);

    void setValues(int64_t staleCount, double gapSeconds);
    int64_t staleCount() const { return m_staleCount; }
    double gapSeconds() const { return m_gapSeconds; }
    QString title() const;
    QString detail() const;

    QAbstractButton *resynthButton() const { return m_resynth; }
    QAbstractButton *dismissButton() const { return m_dismiss; }
    double hoverScale() const { return m_scale; }
    void setHoverScale(double scale);
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;

  Q_SIGNALS:
    void resynthRequested();
    void dismissRequested();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    struct Layout {
        QRectF card;
        QRectF icon;
        QRectF title;
        QRectF detail;
        QRectF resynth;
        QRectF dismiss;
    };
    Layout layoutFor(const QSize &size) const;
    QSize cardSize() const;
    void animateTo(double scale);

    int64_t m_staleCount = 0;
    double m_gapSeconds = 0.0;
    bool m_hover = false;
    double m_scale = 1.0;
    QAbstractButton *m_resynth = nullptr;
    QAbstractButton *m_dismiss = nullptr;
    QPropertyAnimation *m_animation = nullptr;
};

} // namespace orvel
