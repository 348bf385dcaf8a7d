/*
 * Turns a Spec and a content factory into a top-level window on demand. The window deletes itself
 * on closing, which sets the QPointer to null, and that alone tells the next show to call the
 * factory again.
 */
#include "app/ui/shell/auxiliary_window_controller.h"

#include "base/app_language.h"
#include "base/ui/bring_forward.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace orvel {

AuxiliaryWindowController::AuxiliaryWindowController(Spec spec, ContentFactory content)
    : m_spec(std::move(spec)), m_content(std::move(content))
{
}

void AuxiliaryWindowController::show()
{
    if (!m_window) {
        auto *window = new QWidget(nullptr, Qt::Window);
        Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (m_spec.minimisable)
            flags |= Qt::WindowMinimizeButtonHint;
        if (m_spec.resizable)
            flags |= Qt::WindowMaximizeButtonHint;
        window->setWindowFlags(flags);
        // Closing forgets the window; its view state goes with it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!m_spec.identifier.isEmpty())
            window->setObjectName(m_spec.identifier);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        if (m_content)
            layout->addWidget(m_content());
        const QString key = m_spec.titleKey;
        window->setWindowTitle(AppLanguage::shared().localized(key));
        // The window is the connection's context, so closing it ends the connection. The key is
        // captured by value and does not depend on the controller.
        if (m_spec.titleFollowsLanguage) {
            QObject::connect(
                &AppLanguage::shared(), &AppLanguage::languageChanged, window,
                [window, key] { window->setWindowTitle(AppLanguage::shared().localized(key)); });
        }
        window->setMinimumSize(m_spec.minimumSize);
        window->resize(m_spec.contentSize);
        // The fixed size overrides the minimum set above, so contentSize wins for a window that
        // cannot be resized.
        if (!m_spec.resizable)
            window->setFixedSize(m_spec.contentSize);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Centres the content size in the area free of task bars. In an area of 1000 by 800 at
            // the origin, a 400 by 300 window goes to (300, 250). Without a screen the position is
            // left to the system.
            QRect frame(QPoint(), m_spec.contentSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_window = window;
    }
    bringForward(m_window);
}

} // namespace orvel
