#pragma once

#include "app/web_services/web_services.h"

namespace orvel {

// Web services that reach nothing: no crash reports, no update, no notices.
// A requested update check ends at once as failed, so the user hears that
// it could not be made.
class NullWebServices : public WebServices {
    Q_OBJECT

  public:
    using WebServices::WebServices;

    std::unique_ptr<Reporting> makeReporting() override;
    void fetchNoticesOnce() override {}
    std::optional<OperatorNotice> nextNotice(const QUuid &) override { return std::nullopt; }
    void markSeen(const QUuid &) override {}
    int remainingNotices() const override { return 0; }
    void windowClosed(const QUuid &) override {}
};

} // namespace orvel
