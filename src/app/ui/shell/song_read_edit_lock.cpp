/*
 * Disables the song-editing windows while the state has a song being read, and enables them again
 * when the read ends. The constructor and each songRead change run apply(), which sets the windows
 * open at that moment; an event filter on the application catches those shown later in the read.
 */
#include "app/ui/shell/song_read_edit_lock.h"

#include "app/app_state.h"
#include "app/ui/mixer/mixer_panel_controller.h"
#include "app/ui/piano_roll_window/piano_roll_panel.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "editor/ui/cleanup/cleanup_window_controller.h"
#include "validation/ui/issues_window_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace orvel {

SongReadEditLock::SongReadEditLock(AppState &state, QObject *parent)
    : QObject(parent), m_state(state)
{
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::songRead)
            apply();
    });
    apply();
}

QList<QWidget *> SongReadEditLock::editingWindows()
{
    QList<QWidget *> windows;
    for (QWidget *window :
         {static_cast<QWidget *>(PianoRollWindowController::shared().panel()),
          MixerPanelController::shared().panel(), IssuesWindowController::shared().window(),
          CleanupWindowController::shared().window()}) {
        if (window)
            windows.append(window);
    }
    return windows;
}

void SongReadEditLock::apply()
{
    const bool reading = m_state.songRead().has_value();
    for (QWidget *window : editingWindows())
        window->setEnabled(!reading);
    // The filter sees the events of the whole application, so it is installed only during a read;
    // m_watching pairs each install with one removal.
    if (reading != m_watching && QCoreApplication::instance()) {
        if (reading)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
        m_watching = reading;
    }
}

bool SongReadEditLock::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the window handles its Show, and the base class returns false, so the
    // event still arrives.
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && m_state.songRead()) {
        auto *window = static_cast<QWidget *>(watched);
        if (editingWindows().contains(window))
            window->setEnabled(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvel
