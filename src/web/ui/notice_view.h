#pragma once

#include "web/notice_body_measure.h"
#include "web/orvel_notice.h"

#include <QWidget>

#include <functional>

class QTextEdit;

namespace orvel {

class StudioLabel;

// The sheet of one operator notice: header with the number still waiting,
// title and date, the body in a scroll area of at most 360 points that fades
// and hints while text remains below, "詳しく" when there is a link, and
// "閉じる". Both buttons and Escape go through onClose, which marks the
// notice seen; the sheet never closes itself.
class NoticeView : public QWidget {
    Q_OBJECT

  public:
    NoticeView(OrvelNotice notice, int remaining, std::function<void()> onClose,
               QWidget *parent = nullptr);

    static constexpr int kWidth = 460;

    // (overflows, more below) after each change of the measures.
    void setOnMeasured(std::function<void(bool, bool)> onMeasured) { m_onMeasured = std::move(onMeasured); }
    const NoticeBodyMeasure &measure() const { return m_measure; }
    QTextEdit *bodyView() const { return m_body; }
    QWidget *scrollHint() const { return m_hint; }
    // The fade's opacity at the bottom edge (1: no fade).
    double fadeBottomOpacity() const;

    void close();
    void learnMore();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void remeasure();
    void applyMeasure();

    OrvelNotice m_notice;
    std::function<void()> m_onClose;
    std::function<void(bool, bool)> m_onMeasured;
    NoticeBodyMeasure m_measure;
    QTextEdit *m_body = nullptr;
    QWidget *m_hint = nullptr;
    class Fade;
    Fade *m_fade = nullptr;
};

} // namespace orvel
