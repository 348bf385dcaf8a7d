#pragma once

#include <QAbstractButton>
#include <QPointer>

class QLabel;

namespace orvel {

// A question-mark button that shows a help text in a popover beside it:
// the text is looked up in the interface language and read as inline
// Markdown (bold, code). Its tooltip and accessible name are the title.
class HelpButton : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kPopoverWidth = 460;
    static constexpr int kPopoverPadding = 16;

    HelpButton(const QString &titleKey, const QString &textKey, QWidget *parent = nullptr);

    QString titleKey() const { return m_title; }
    // The open popover, or none.
    QWidget *popover() const { return m_popover; }
    QLabel *popoverLabel() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void showPopover();

    QString m_title;
    QString m_text;
    QPointer<QWidget> m_popover;
};

} // namespace orvel
