#include "app/ui/shell/text_command_target.h"

#include "base/ui/text_edit_command.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace orvel {

namespace {

QPointer<TextCommandTarget> g_shared;

// Opening a menu and choosing from it leaves the user where they were.
bool isMenuWidget(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QMenuBar *>(w) || qobject_cast<const QMenu *>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

TextCommandTarget::TextCommandTarget() : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, &TextCommandTarget::focusMoved);
    qApp->installEventFilter(this);
}

TextCommandTarget *TextCommandTarget::shared()
{
    return g_shared;
}

void TextCommandTarget::install()
{
    if (!g_shared && qApp)
        g_shared = new TextCommandTarget;
}

QWidget *TextCommandTarget::field()
{
    QWidget *focus = QApplication::focusWidget();
    if (isTextEditCommandField(focus) || !g_shared)
        return focus;
    QWidget *left = g_shared->m_left;
    if (left && left->isVisible() && left->isEnabled() && !left->window()->isMinimized())
        return left;
    return focus;
}

void TextCommandTarget::forgetLeftField()
{
    if (g_shared && !QApplication::activePopupWidget())
        g_shared->m_left.clear();
}

void TextCommandTarget::focusMoved(QWidget *old, QWidget *now)
{
    // On the way between two windows the focus may rest on none for a
    // moment: arriving from none says nothing.
    if (!old)
        return;
    // The window the focus is in now; none when Orvel is not in front.
    const QWidget *into = now ? now->window() : QApplication::activeWindow();
    if (into == old->window()) {
        m_left.clear(); // the user works on in the same window
        return;
    }
    m_left = isTextEditCommandField(old) ? old : nullptr;
}

bool TextCommandTarget::eventFilter(QObject *watched, QEvent *event)
{
    // A press travels from its window down to the widget under it; the
    // widget says whether it was a menu.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        !isMenuWidget(static_cast<QWidget *>(watched)))
        forgetLeftField();
    return false;
}

} // namespace orvel
