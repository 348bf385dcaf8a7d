/*
 * Wraps a given content widget in a tool window with size limits and reports when it closes.
 * Escape calls close(), so it takes the same way through closeEvent() as the close button, and
 * closed() is emitted from that one place.
 */
#include "app/ui/home_panel.h"

#include "base/app_language.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace orvel {

HomePanel::HomePanel(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QLatin1String(kIdentifier));
    // Looked up once: an open panel keeps the title it was made with.
    setWindowTitle(AppLanguage::shared().localized(QStringLiteral("Orvelへようこそ。")));
    setMinimumSize(kMinimumSize);
    setMaximumSize(kMaximumSize);
    resize(kInitialSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
}

void HomePanel::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier held does not close the panel; it goes on to QWidget like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomePanel::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // An event that was ignored leaves the window open, so closed() must not be emitted for it.
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace orvel
