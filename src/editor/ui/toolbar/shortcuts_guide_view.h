#pragma once

#include <QScrollArea>

namespace orvel {

// The list of the piano roll's keys and gestures, a fixed table of text in
// a scrolling pane 360 × 520.
class ShortcutsGuideView : public QScrollArea {
    Q_OBJECT

  public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 520;

    explicit ShortcutsGuideView(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kWidth, kHeight}; }
};

} // namespace orvel
