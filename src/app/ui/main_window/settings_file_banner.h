#pragma once

#include "app/ui/main_window/warning_banner.h"
#include "base/user_defaults_notice.h"

#include <functional>
#include <optional>

namespace orvel {

// The strip under the toolbar that tells what the start found at the
// settings file's place instead of settings: that it was kept aside, and
// under which name, or that it could not be and this session's settings
// are not saved; and, later, that a change could not be written to the
// file, and why. Hidden without a notice and once closed.
class SettingsFileBanner : public WarningBanner {
    Q_OBJECT

  public:
    // Where notices that come later are taken from, one at a time, when
    // UserDefaultsNoticeBoard says one waits.
    using Source = std::function<std::optional<UserDefaultsNotice>()>;

    // `notice`: what the start found; `later`: none takes no later notice.
    explicit SettingsFileBanner(std::optional<UserDefaultsNotice> notice, Source later = {},
                                QWidget *parent = nullptr);

    void refresh() override;

  private:
    // The next notice waiting, while none is shown.
    void takeWaiting();

    std::optional<UserDefaultsNotice> m_notice;
    Source m_later;
};

} // namespace orvel
