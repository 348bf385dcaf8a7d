/*
 * Turns a sheet kind into its content widget by reading the window's state, and gives null when
 * that state has nothing to show.
 */
#include "web/ui/web_sheets.h"

#include "web/orvel_reporting.h"
#include "web/orvel_web_services.h"
#include "web/ui/crash_consent_view.h"
#include "web/ui/feedback_view.h"
#include "web/ui/notice_view.h"
#include "web/ui/update_notice_view.h"

namespace orvel {

QWidget *makeWebSheet(MainWindowState &window, MainWindowState::Sheet sheet)
{
    using Sheet = MainWindowState::Sheet;
    // The cast gives null for any other reporting class, and the three branches that need it check
    // for that. The notice does not depend on it.
    auto *reporting = dynamic_cast<OrvelReporting *>(&window.reporting());
    // The window is captured by reference, so it has to outlive the sheet.
    auto dismiss = [&window, sheet] { window.sheetDismissed(sheet); };
    switch (sheet) {
    case Sheet::Notice:
        if (!window.noticeOnScreen())
            return nullptr;
        // Closing goes through closeNotice instead of dismiss. Like the other sheets it is made
        // without a parent, so the caller takes ownership.
        return new NoticeView(OrvelWebServices::fromOperatorNotice(*window.noticeOnScreen()),
                              window.remainingNotices(), [&window] { window.closeNotice(); });
    case Sheet::CrashConsent:
        return reporting ? new CrashConsentView(*reporting, dismiss) : nullptr;
    case Sheet::Update:
        if (!reporting || !reporting->update())
            return nullptr;
        return new UpdateNoticeView(*reporting, *reporting->update(), dismiss);
    case Sheet::Feedback:
        return reporting ? new FeedbackView(*reporting, dismiss) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace orvel
