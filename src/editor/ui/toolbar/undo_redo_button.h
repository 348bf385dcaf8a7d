#pragma once

#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMenu;

namespace orvel {

class EditorPopoverTracker;
class PopoverFrame;

// The undo or the redo button of the transport bar. A click takes one step;
// holding it (0.35 s, moving at most 10 points) opens the history list, and
// the right-click menu offers the same entries, also while the button is
// disabled. Choosing entry N asks for N steps.
//
// "Disabled" is the button's own state rather than QWidget's, because the
// context menu must still open: clicks are ignored and the disabled look is
// drawn. A recognised long press swallows the release, so opening the
// history never also takes a step.
class UndoRedoButton : public StudioSymbolButton {
    Q_OBJECT

  public:
    static constexpr int kLongPressMs = 350;
    static constexpr int kLongPressSlop = 10;

    UndoRedoButton(const QString &symbol, QWidget *parent = nullptr);

    bool isStepDisabled() const { return m_disabled; }
    void setStepDisabled(bool disabled);
    const QStringList &labels() const { return m_labels; }
    void setLabels(const QStringList &labels);

    std::function<void()> onSingle;
    std::function<void(int)> onMulti;
    // Popovers opened by the button report to the tracker, if any.
    void setPopoverTracker(EditorPopoverTracker *tracker) { m_tracker = tracker; }

    // The history popover while it is shown, else none.
    PopoverFrame *historyPopover() const;
    void showHistory();
    // The context menu's entries as shown.
    QStringList menuTexts() const;
    void fillContextMenu(QMenu &menu);

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    void longPressed();

    bool m_disabled = false;
    QStringList m_labels;
    QTimer m_longPress;
    QPoint m_pressAt;
    bool m_longPressFired = false;
    QPointer<PopoverFrame> m_popover;
    EditorPopoverTracker *m_tracker = nullptr;
};

} // namespace orvel
