#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace orvel {

// A track card's name: one bold line, cut short with an ellipsis. Clicks
// fall through to the card.
class TrackNameLabel : public QWidget {
  public:
    explicit TrackNameLabel(QWidget *parent);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {10, sizeHint().height()}; }
    static QFont nameFont();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

  private:
    QString m_text;
};

} // namespace orvel
