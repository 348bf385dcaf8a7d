#pragma once

#include <QWidget>

#include <functional>

namespace orvel {

class ScrollMoreBelow;

// The page a new user sees first: the product's name and purpose, the
// installed version, four of its main abilities as cards, and "はじめる",
// which hands control back to the caller each time it is pressed. The
// cards scroll when a large text size or a long translation needs more
// room, so the page keeps its size and the button stays in reach.
class OrvelIntroView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 650;

    explicit OrvelIntroView(std::function<void()> onFinished, QWidget *parent = nullptr);

    ScrollMoreBelow *featureArea() const { return m_features; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *makeHeader();
    QWidget *makeFeatureGrid();
    QWidget *makeFooter();

    std::function<void()> m_onFinished;
    ScrollMoreBelow *m_features = nullptr;
};

// The introduction as a sheet's content; `onFinished` runs on every press
// of "はじめる" (or Return).
QWidget *makeIntroView(std::function<void()> onFinished);

} // namespace orvel
