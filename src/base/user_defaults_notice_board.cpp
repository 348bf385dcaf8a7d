#include "base/user_defaults_notice_board.h"

#include <QCoreApplication>

namespace orvel {

UserDefaultsNoticeBoard &UserDefaultsNoticeBoard::shared()
{
    static UserDefaultsNoticeBoard *const board = [] {
        auto *made = new UserDefaultsNoticeBoard;
        // The windows listen on the application's thread, whichever thread
        // first wrote the settings.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *board;
}

void UserDefaultsNoticeBoard::announce()
{
    // At the program's end nobody is left to tell.
    if (QCoreApplication::closingDown())
        return;
    QMetaObject::invokeMethod(this, [this] { Q_EMIT noticeWaiting(); }, Qt::QueuedConnection);
}

} // namespace orvel
