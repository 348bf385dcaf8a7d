#pragma once

#include "app/ui/main_window/warning_banner.h"

#include <QDateTime>
#include <QTimer>

#include <functional>

namespace orvel {

class EditorController;
class StudioButton;

// The strip under the toolbar that offers the newest recovery candidate:
// what was found and how long ago (kept true while it shows), with
// restore, discard and close, and, under it, the songs whose newest
// snapshot did not read; those alone, with close only, when nothing reads.
// It follows the state's lists and hides itself when there is nothing to
// say or the user closed it for this run.
class RecoveryBanner : public WarningBanner {
    Q_OBJECT

  public:
    explicit RecoveryBanner(EditorController &controller, QWidget *parent = nullptr);

    // The clock of the relative date; the real one unless a test sets it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // Whether the state has a candidate to offer or an unreadable song to
    // name, and the banner is not closed.
    bool shouldShow() const;
    StudioButton *restoreButton() const { return m_restore; }
    StudioButton *discardButton() const { return m_discard; }
    QLabel *unreadableLabel() const { return m_unreadable; }
    void refresh() override;

  private:
    // Runs refresh() when the candidate's age would read otherwise.
    void scheduleAgeRefresh();

    EditorController &m_controller;
    StudioButton *m_restore = nullptr;
    StudioButton *m_discard = nullptr;
    QLabel *m_unreadable = nullptr;
    QTimer m_ageTimer;
};

} // namespace orvel
