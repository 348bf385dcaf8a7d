#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// One operator notice from the web service.
struct OperatorNotice {
    int64_t id = 0;
    QString day;
    QString title;
    QString body;
    QString url;

    friend bool operator==(const OperatorNotice &, const OperatorNotice &) = default;
};

// What a main window needs of the web services: its own reporting state
// (unsent crash reports and the update check) and the one notice queue all
// windows share. Results of background requests come back on the main
// thread.
class WebServices : public QObject {
    Q_OBJECT

  public:
    enum class CrashConsent { Undecided, Allowed, Denied };

    // One main window's crash reports and update check.
    class Reporting {
      public:
        virtual ~Reporting() = default;

        // Fills the pending reports with at most `limit` unsent crash reports.
        virtual void scanCrashReports(int limit) = 0;
        virtual bool hasPendingCrashes() const = 0;
        virtual CrashConsent storedConsent() const = 0;
        // Sends the pending reports in the background (consent allowed).
        virtual void sendCrashReports() = 0;
        virtual void markPendingCrashesSeen() = 0;

        // Asks for update information in the background; `completion` gets
        // whether a newer build, not the skipped one, is offered. It is not
        // called once this object is gone.
        virtual void checkForUpdate(std::function<void(bool updateFound)> completion) = 0;
        virtual bool hasUpdate() const = 0;
        virtual bool updateCheckFailed() const = 0;

        virtual std::optional<QString> lastSendResult() const = 0;
        virtual void setLastSendResult(std::optional<QString> text) = 0;
    };

    using QObject::QObject;

    virtual std::unique_ptr<Reporting> makeReporting() = 0;

    // Starts the notices request unless it was started in this process
    // already; its merge raises noticesRevised().
    virtual void fetchNoticesOnce() = 0;
    // The notice `window` is to show: the one it shows already, none while
    // another window shows one, else the first unread one not yet seen,
    // which then counts as shown in `window`.
    virtual std::optional<OperatorNotice> nextNotice(const QUuid &window) = 0;
    // The notice shown in `window` counts as seen and is shown no more.
    virtual void markSeen(const QUuid &window) = 0;
    // Unread notices other than the one showing.
    virtual int remainingNotices() const = 0;
    // A window closed: a notice it left open is offered again.
    virtual void windowClosed(const QUuid &window) = 0;

  Q_SIGNALS:
    void noticesRevised();
};

} // namespace orvel
