/*
 * Gives a main window a reporting object that contacts nothing: its queries return fixed empty
 * answers. Its only state is the failed-check flag, set by a requested update check, and the last
 * send result, which is kept as the caller sets it.
 */
#include "app/web_services/null_web_services.h"

#include <QPointer>
#include <QTimer>

namespace orvel {

namespace {

class NullReporting : public WebServices::Reporting {
  public:
    void scanCrashReports(int) override {}
    bool hasPendingCrashes() const override { return false; }
    WebServices::CrashConsent storedConsent() const override
    {
        return WebServices::CrashConsent::Undecided;
    }
    void sendCrashReports() override {}
    void markPendingCrashesSeen() override {}
    void checkForUpdate(std::function<void(bool)> completion) override
    {
        m_failed = true;
        // Like a real answer, it comes on a later turn of the event loop.
        QTimer::singleShot(0, &m_context, [completion = std::move(completion)] { completion(false); });
    }
    bool hasUpdate() const override { return false; }
    bool updateCheckFailed() const override { return m_failed; }
    std::optional<QString> lastSendResult() const override { return m_result; }
    void setLastSendResult(std::optional<QString> text) override { m_result = std::move(text); }

  private:
    // Context of the zero timer: if this object is destroyed before the timer fires, Qt drops the
    // call, so the completion never runs after its owner is gone.
    QObject m_context;
    bool m_failed = false;
    std::optional<QString> m_result;
};

} // namespace

std::unique_ptr<WebServices::Reporting> NullWebServices::makeReporting()
{
    return std::make_unique<NullReporting>();
}

} // namespace orvel
