#pragma once

#include "editor/piano_roll_view_model.h"
#include "editor/rulers/ruler_loop_drag.h"
#include "editor/rulers/ruler_menu.h"
#include "editor/rulers/ruler_time_edit.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace orvel {

class CanvasScrollFollower;
class RulerDialogs;
struct TimeRulerLayout;

// The strip above the piano-roll canvas: tempo changes in a thin lane at
// the top, bar numbers and signature changes, bar and beat lines, the loop
// range and the playhead. A click moves the playhead, Shift+drag draws the
// loop range, Alt+drag or Ctrl+drag inserts (rightward) or deletes
// (leftward) time, and a right-click opens the tempo or ruler menu. It owns
// no song data and scrolls with the canvas (CanvasScrollFollower). The
// loop range and the time edit both lie on the editor's grid.
class TimeRulerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 38;

    explicit TimeRulerView(PianoRollViewModel &model, QWidget *parent = nullptr);
    ~TimeRulerView() override;

    // Called with the clicked tick; without it the ruler moves the playhead.
    std::function<void(int64_t tick)> onSeek;

    // Where the menu's questions go; by default modal dialogs over the ruler.
    void setDialogs(std::shared_ptr<RulerDialogs> dialogs);
    // Shows a built menu; by default QMenu::exec at the pointer.
    using MenuPresenter = std::function<void(QMenu &menu, QPoint globalPos)>;
    void setMenuPresenter(MenuPresenter presenter) { m_menuPresenter = std::move(presenter); }

    double scrollOffsetX() const;
    const std::optional<RulerTimeEdit> &timeEdit() const { return m_timeEdit; }

    QSize sizeHint() const override { return {400, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TimeRulerLayout rulerLayout() const;
    void modelPropertyChanged(PianoRollViewModel::Property property);
    void openMenu(QPoint position);
    void fillMenu(QMenu &menu, const QList<RulerMenuItem> &items);

    void paintTempoLane(QPainter &painter, const TimeRulerLayout &layout);
    void paintBars(QPainter &painter, const TimeRulerLayout &layout);
    void paintLoop(QPainter &painter, const TimeRulerLayout &layout);
    void paintPlayhead(QPainter &painter, const TimeRulerLayout &layout);
    void paintTimeEdit(QPainter &painter, const TimeRulerLayout &layout);

    QPointer<PianoRollViewModel> m_model;
    CanvasScrollFollower *m_follower = nullptr;
    std::shared_ptr<RulerDialogs> m_dialogs;
    MenuPresenter m_menuPresenter;
    std::optional<RulerLoopDrag> m_loopDrag;
    std::optional<RulerTimeEdit> m_timeEdit;
};

} // namespace orvel
