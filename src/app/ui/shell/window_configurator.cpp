#include "app/ui/shell/window_configurator.h"

#include "app/ui/shell/floating_panel_level_keeper.h"
#include "base/app_language.h"
#include "model/music_document.h"

#include <QFileInfo>
#include <QTimer>

namespace orvel {

WindowConfigurator::WindowConfigurator(QWidget *window) : QObject(window), m_window(window) {}

QString WindowConfigurator::displayTitle(const QString &documentTitle)
{
    if (documentTitle == QLatin1String("Untitled"))
        return AppLanguage::shared().localized(QStringLiteral("無題"));
    return documentTitle;
}

QString WindowConfigurator::windowTitle(const QString &title, bool isDirty)
{
    const QString shown = MusicDocument::shownTitle(title);
    return isDirty ? QStringLiteral("\u25CF ") + shown : shown;
}

void WindowConfigurator::configure(const QString &title, bool isDirty,
                                   const std::optional<QString> &filePath)
{
    m_title = title;
    m_isDirty = isDirty;
    m_filePath = filePath;
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        apply();
    });
}

void WindowConfigurator::apply()
{
    if (!m_window)
        return;
    FloatingPanelLevel::registerAuxiliary(m_window);
    m_window->setWindowTitle(windowTitle(m_title, m_isDirty));
    // The title carries its own "● "; setWindowModified would ask for
    // Qt's "[*]" marker in it, so the state is set directly.
    m_window->setAttribute(Qt::WA_WindowModified, m_isDirty);
    // Only a file that is there: a deleted or moved one is no longer shown.
    const bool exists = m_filePath && QFileInfo(*m_filePath).isFile();
    m_window->setWindowFilePath(exists ? *m_filePath : QString());
}

} // namespace orvel
