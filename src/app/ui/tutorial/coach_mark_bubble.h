#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QBoxLayout;

namespace orvel {

struct CoachStep;
class StudioButton;
class StudioLabel;

// The tutorial's text bubble: the counter "n / 5" and the close button, the
// step's title and body, and Skip, Back and Next (Get Started on the last
// step). It is 380 wide; its height follows its text at the text size.
class CoachMarkBubble : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 380;

    explicit CoachMarkBubble(QWidget *parent = nullptr);

    // Shows step `index` (from 0) of `count`.
    void showStep(const CoachStep &step, int index, int count);

    // Close, Skip and Get Started.
    std::function<void()> onClose;
    std::function<void()> onBack;
    std::function<void()> onNext;

    StudioLabel *titleLabel() const { return m_title; }
    StudioLabel *bodyLabel() const { return m_body; }
    QWidget *counter() const { return m_counter; }
    QAbstractButton *closeButton() const { return m_close; }
    StudioButton *skipButton() const { return m_skip; }
    StudioButton *backButton() const { return m_back; }
    QAbstractButton *nextButton() const { return m_next; }
    QAbstractButton *getStartedButton() const { return m_start; }

    // Its height for the width, after a change of step or text size.
    void fitHeight();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *m_counter = nullptr;
    QAbstractButton *m_close = nullptr;
    StudioLabel *m_title = nullptr;
    StudioLabel *m_body = nullptr;
    StudioButton *m_skip = nullptr;
    StudioButton *m_back = nullptr;
    QAbstractButton *m_next = nullptr;
    QAbstractButton *m_start = nullptr;
};

} // namespace orvel
