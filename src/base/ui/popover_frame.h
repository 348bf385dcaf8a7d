#pragma once

#include "base/popover_placement.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace orvel {

// The application's popover: a frameless Qt::Popup holding one content
// widget, opened beside an anchor (a widget, or a rectangle in desktop
// coordinates) with no arrow, on the raised fill with a hairline border and
// rounded corners. It closes on Escape and on a click outside it.
//
// Each use chooses what that outside click does (setMouseReplay): with
// replay the click closes the popover and still reaches what it landed on;
// without it the click only closes the popover (for a canvas that must not
// also edit). When shown it takes the keyboard focus: the first focusable
// widget of the content, else the frame itself. hidden() tells the owner
// it went away, however it was closed. The frame is kept after hiding and
// can be shown again.
class PopoverFrame : public QWidget {
    Q_OBJECT

  public:
    using Edge = PopoverPlacement::Edge;

    static constexpr double kCornerRadius = 8;
    static constexpr int kBorder = 1;

    explicit PopoverFrame(QWidget *parent = nullptr);

    // Takes the content; a previous content is deleted.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // A fixed size for the content (the frame adds its border); an empty
    // size lets the content's size hint decide.
    void setContentSize(const QSize &size);
    QSize contentSize() const { return m_contentSize; }

    // True (the default): an outside click closes and reaches its target.
    void setMouseReplay(bool replay);
    bool mouseReplay() const { return m_mouseReplay; }

    // Opens on `edge` of the anchor, on the anchor's screen.
    void showAt(QWidget *anchor, Edge edge = Edge::Below);
    void showAt(const QRect &globalAnchor, Edge edge = Edge::Below);

  Q_SIGNALS:
    void hidden();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *firstFocusable() const;

    QPointer<QWidget> m_content;
    QSize m_contentSize;
    bool m_mouseReplay = true;
};

// True while any popover of the application is open (every popover is a
// Qt::Popup, so this is QApplication::activePopupWidget()).
bool anyPopoverVisible();

} // namespace orvel
