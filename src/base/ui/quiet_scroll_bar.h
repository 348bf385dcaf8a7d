#pragma once

#include <QRect>
#include <QScrollBar>

#include <optional>

namespace orvel {

// A scroll bar that repaints only when what it shows changes on screen.
// A long list that grows at its end while it follows the last row changes
// the range with every row, yet the handle stays where it was to the pixel;
// repainting the groove for each row would cost more than the row itself.
class QuietScrollBar : public QScrollBar {
    Q_OBJECT

  public:
    explicit QuietScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

  protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    // What a paint shows that a change of value or range can move.
    struct Shown {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Shown &) const = default;
    };
    Shown shown() const;

    std::optional<Shown> m_painted;
    bool m_checkQueued = false;
};

} // namespace orvel
