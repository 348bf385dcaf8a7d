#pragma once

#include <QObject>

namespace orvel {

// Where the windows hear that a notice of the settings file waits to be
// told: one that came after the windows took theirs at the start, such as a
// write of the settings the file refused. The notice itself is taken from
// its settings file (takeUserDefaultsNotice), once.
class UserDefaultsNoticeBoard : public QObject {
    Q_OBJECT

  public:
    // The one board, on the application's thread.
    static UserDefaultsNoticeBoard &shared();

    // From any thread, with any lock held: the board says so on its own
    // thread's next turn, so a window taking the notice never waits on the
    // writer that raised it.
    void announce();

  Q_SIGNALS:
    void noticeWaiting();

  private:
    UserDefaultsNoticeBoard() = default;
};

} // namespace orvel
