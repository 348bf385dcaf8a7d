#include "base/publishing_settings.h"

#include "base/user_defaults_file.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace orvel {

PublishingSettings::PublishingSettings(const QString &copyPath,
                                       std::shared_ptr<UserDefaultsFile> file)
    : QSettings(copyPath, QSettings::IniFormat), m_file(std::move(file))
{
    // Qt writes a view's changes on a turn of its thread's event loop: a
    // view made on a worker thread, which has none, would never hand them on.
    if (const QCoreApplication *app = QCoreApplication::instance();
        app && thread() != app->thread())
        moveToThread(app->thread());
}

PublishingSettings::~PublishingSettings()
{
    syncAndPublish();
}

void PublishingSettings::syncAndPublish()
{
    m_file->keepCopy();
    sync();
    m_file->publish();
}

bool PublishingSettings::event(QEvent *event)
{
    // Qt writes the pending changes in this event.
    if (event->type() == QEvent::UpdateRequest)
        m_file->keepCopy();
    const bool handled = QSettings::event(event);
    if (event->type() == QEvent::UpdateRequest)
        m_file->publish();
    return handled;
}

} // namespace orvel
