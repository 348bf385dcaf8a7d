#pragma once

#include <QObject>

namespace orvel {

// The messages the menus send to every open main window.
class AppNotificationHub : public QObject {
    Q_OBJECT

  public:
    static AppNotificationHub &shared();

  Q_SIGNALS:
    void showTutorial();
    void showFeedback();
    void checkUpdate();
    // Nothing in the application sends it; a window answers it all the same.
    void showIntro();
};

} // namespace orvel
