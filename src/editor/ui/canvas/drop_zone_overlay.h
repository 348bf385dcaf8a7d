#pragma once

#include <QWidget>

namespace orvel {

// What covers the editor pane while files are dragged over it: a rounded
// accent outline inset 20 points, with the drop symbol, "ここにドロップ" and
// the kinds of files the editor opens. It passes every mouse event through.
class DropZoneOverlay : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kInset = 20;

    explicit DropZoneOverlay(QWidget *parent = nullptr);

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvel
