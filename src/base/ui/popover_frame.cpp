/*
 * Runs a popup window that wraps one content widget, takes its size from it and places itself by
 * an anchor. The layout's size constraint ties the frame to its content, and showAt settles that
 * size before asking PopoverPlacement for a position. Showing moves the keyboard focus, and hiding
 * emits hidden(). A press outside arrives in mousePressEvent, which closes the frame first and
 * then, with replay on, posts the press to the window beneath.
 */
#include "base/ui/popover_frame.h"

#include "base/ui/studio_look.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace orvel {

PopoverFrame::PopoverFrame(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Keeps the area outside the rounded corners see-through, as paintEvent fills only the rounded
    // shape.
    setAttribute(Qt::WA_TranslucentBackground);
    // The frame replays an outside press itself (mousePressEvent): Qt's own
    // replay depends on the platform plugin, and both together would press
    // the target twice.
    setAttribute(Qt::WA_NoMouseReplay);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PopoverFrame::setContent(QWidget *content)
{
    // Without this check, setting the same content again would delete the very widget being
    // installed.
    if (m_content == content)
        return;
    // The QPointer turns null if the content was destroyed elsewhere, so nothing is deleted twice.
    delete m_content.data();
    m_content = content;
    if (!content)
        return;
    layout()->addWidget(content);
    // Applies a size that was set before the content came, so the two setters work in either
    // order.
    if (!m_contentSize.isEmpty())
        content->setFixedSize(m_contentSize);
}

void PopoverFrame::setContentSize(const QSize &size)
{
    m_contentSize = size;
    if (!m_content)
        return;
    // A size counts as empty when either side is zero or less, so 200 by 0 also releases the
    // content. Both limits are reset because setFixedSize pins both.
    if (size.isEmpty()) {
        m_content->setMinimumSize(0, 0);
        m_content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_content->setFixedSize(size);
    }
}

void PopoverFrame::setMouseReplay(bool replay)
{
    m_mouseReplay = replay;
}

void PopoverFrame::showAt(QWidget *anchor, Edge edge)
{
    if (!anchor)
        return;
    showAt(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), edge);
}

void PopoverFrame::showAt(const QRect &globalAnchor, Edge edge)
{
    // Placement depends on size(), which may still be that of an earlier content until the layout
    // has run.
    layout()->activate();
    adjustSize();
    const QScreen *screen = QGuiApplication::screenAt(globalAnchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
    setGeometry(PopoverPlacement::frame(globalAnchor, size(), area, edge));
    show();
    raise();
}

QWidget *PopoverFrame::firstFocusable() const
{
    // The focus chain is a ring, so coming back to the frame ends the search. Widgets that take
    // focus by click alone are passed over.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this) &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void PopoverFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The popup hands the focus to its focus widget as it opens, which
    // stands in for making the popover's window key.
    QWidget *current = focusWidget();
    // A focus widget left from an earlier showing is kept while it is still visible and enabled.
    if (!current || current == this || !current->isVisibleTo(this) || !current->isEnabled())
        current = firstFocusable();
    if (current)
        current->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void PopoverFrame::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT hidden();
}

void PopoverFrame::mousePressEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    // Closed before the press is passed on, so the popup no longer holds the mouse when the
    // target's window handles it.
    close();
    if (!m_mouseReplay)
        return;
    // Handed to the target's window as a fresh press, so the window routes
    // it (and the release that follows) as it would a click of its own.
    QWidget *target = QApplication::widgetAt(global);
    // Nothing is posted when the press hit no widget of this application, or while a modal dialog
    // is active.
    if (!target || target == this || isAncestorOf(target) || QApplication::activeModalWidget())
        return;
    QWindow *window = target->window()->windowHandle();
    if (!window)
        return;
    const QPointF local = window->mapFromGlobal(QPointF(global));
    // The event queue takes ownership of the new event and delivers it after this handler has
    // returned.
    QCoreApplication::postEvent(window,
                                new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                QPointF(global), event->button(),
                                                event->buttons(), event->modifiers()));
}

void PopoverFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, kCornerRadius, kCornerRadius);
    p.fillPath(path, StudioLook::color(StudioColor::StudioRaised));
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), kBorder));
    p.drawPath(path);
}

bool anyPopoverVisible()
{
    return QApplication::activePopupWidget() != nullptr;
}

} // namespace orvel
