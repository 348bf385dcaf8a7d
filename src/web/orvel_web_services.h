#pragma once

#include "app/web_services/web_services.h"
#include "web/notice_queue.h"
#include "web/web_environment.h"

#include <memory>

namespace orvel {

struct WebContext;

// The web services of the process: each main window's reporting state, and
// the one notice queue all windows share. The notice list is fetched once
// per process.
class OrvelWebServices : public WebServices {
    Q_OBJECT

  public:
    explicit OrvelWebServices(WebEnvironment environment, QObject *parent = nullptr);
    ~OrvelWebServices() override;

    std::unique_ptr<Reporting> makeReporting() override;

    void fetchNoticesOnce() override;
    std::optional<OperatorNotice> nextNotice(const QUuid &window) override;
    void markSeen(const QUuid &window) override;
    int remainingNotices() const override;
    void windowClosed(const QUuid &window) override;

    NoticeQueue &noticeQueue() { return m_queue; }
    const WebEnvironment &environment() const;

    static OperatorNotice toOperatorNotice(const OrvelNotice &notice);
    // The notice back from what the window holds (the day as "yyyy-MM-dd").
    static OrvelNotice fromOperatorNotice(const OperatorNotice &notice);

  private:
    std::shared_ptr<WebContext> m_context;
    NoticeQueue m_queue;
};

} // namespace orvel
