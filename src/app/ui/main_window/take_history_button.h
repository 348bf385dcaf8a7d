#pragma once

#include "base/ui/popover_frame.h"

#include <QAbstractButton>
#include <QPointer>

namespace orvel {

class AppState;
class TakeHistoryListView;

// The accent pill above the mini player that opens the list of recent takes.
// Choosing a take loads it into the player and makes it the current one.
class TakeHistoryButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit TakeHistoryButton(AppState &state, QWidget *parent = nullptr);

    // "テイク 3": the looked-up word, a space and the number of takes.
    static QString pillText(int takes);

    bool isMenuShown() const;
    void setMenuShown(bool shown);
    PopoverFrame *popover() const { return m_popover; }
    TakeHistoryListView *list() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void refresh();

    AppState &m_state;
    QPointer<PopoverFrame> m_popover;
};

} // namespace orvel
