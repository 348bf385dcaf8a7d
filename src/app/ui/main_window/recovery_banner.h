#pragma once

#include "app/ui/main_window/warning_banner.h"

#include <QDateTime>

#include <functional>

namespace orvel {

class EditorController;
class StudioButton;

// The strip under the toolbar that offers the newest recovery candidate:
// what was found and when, with restore, discard and close. It follows the
// state's candidate list and hides itself when there is nothing to offer or
// the user closed it for this run.
class RecoveryBanner : public WarningBanner {
    Q_OBJECT

  public:
    explicit RecoveryBanner(EditorController &controller, QWidget *parent = nullptr);

    // The clock of the relative date; the real one unless a test sets it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // Whether the state has a candidate to offer and the banner is not closed.
    bool shouldShow() const;
    StudioButton *restoreButton() const { return m_restore; }
    StudioButton *discardButton() const { return m_discard; }
    void refresh() override;

  private:
    EditorController &m_controller;
    StudioButton *m_restore = nullptr;
    StudioButton *m_discard = nullptr;
};

} // namespace orvel
