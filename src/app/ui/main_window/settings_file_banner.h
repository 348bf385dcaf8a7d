#pragma once

#include "app/ui/main_window/warning_banner.h"
#include "base/user_defaults_notice.h"

#include <optional>

namespace orvel {

// The strip under the toolbar that tells what the start found at the
// settings file's place instead of settings: that it was kept aside, and
// under which name, or that it could not be and this session's settings
// are not saved. Hidden without a notice and once closed.
class SettingsFileBanner : public WarningBanner {
    Q_OBJECT

  public:
    explicit SettingsFileBanner(std::optional<UserDefaultsNotice> notice,
                                QWidget *parent = nullptr);

    void refresh() override;

  private:
    std::optional<UserDefaultsNotice> m_notice;
};

} // namespace orvel
