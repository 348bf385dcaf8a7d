#pragma once

#include <QWidget>

#include <cstdint>

namespace orvel {

// The small dark bubble that shows the velocity being dragged ("vel 64").
// It lets every mouse event through to the views beneath it. The host shows
// it with showAt() at the pointer position the velocity lane reports.
class VelocityPopupLabel : public QWidget
{
    Q_OBJECT

public:
    explicit VelocityPopupLabel(QWidget *parent = nullptr);

    int64_t value() const { return m_value; }
    void setValue(int64_t value);
    QString text() const;

    // Places the bubble 12 points right of and 20 points above a position
    // in the parent's coordinates, and shows it.
    void showAt(QPointF position);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    int64_t m_value = 0;
};

} // namespace orvel
