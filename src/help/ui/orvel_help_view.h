#pragma once

#include "help/guide_section.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPropertyAnimation;
class QScrollArea;

namespace orvel {

class GuideDemoClock;
class GuideTOCView;
class OrvelHelpContentView;

// The user guide window's content: a header bar with the logo, the title and
// "閉じる"; the table of contents; the page in a scroll view. Choosing a
// section scrolls the page, animated, until its block's top is at the top
// of the visible area (or as far as the page goes). Escape anywhere in the
// window closes it like "閉じる".
class OrvelHelpView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMinimumWidth = 820;
    static constexpr int kMinimumHeight = 540;
    static constexpr int kPagePadding = 24;
    static constexpr int kJumpMilliseconds = 250;

    explicit OrvelHelpView(std::function<void()> onClose, QWidget *parent = nullptr);
    // For tests: the page's content and its demos' clock.
    OrvelHelpView(std::function<void()> onClose,
                  std::function<OrvelHelpContentView *()> makePage, QWidget *parent = nullptr);

    GuideTOCView *tableOfContents() const { return m_toc; }
    QScrollArea *pageScroll() const { return m_scroll; }
    OrvelHelpContentView *page() const { return m_page; }

    // Scrolls to the section's block, replacing a running jump.
    void jump(GuideSection section);
    // The scroll value that puts the section's block at the top, clamped.
    int jumpTarget(GuideSection section) const;
    QPropertyAnimation *runningJump() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *makeHeader();

    std::function<void()> m_onClose;
    GuideTOCView *m_toc = nullptr;
    QScrollArea *m_scroll = nullptr;
    OrvelHelpContentView *m_page = nullptr;
    QPointer<QPropertyAnimation> m_jump;
};

} // namespace orvel
