#pragma once

#include "app/web_services/web_services.h"
#include "web/orvel_update_info.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

struct WebContext;

// One main window's web-service state: the crash reports found at its start
// and not yet dealt with, the update waiting to be offered, whether the last
// check failed, and the last result text. Main thread only; replies that
// arrive after the object is gone change nothing.
class OrvelReporting : public QObject, public WebServices::Reporting {
    Q_OBJECT

  public:
    enum class Property { pendingCrashes, update, updateCheckFailed, lastSendResult };
    struct PendingCrash {
        QString path;
        QString body; // the redacted text, exactly what is sealed and sent
        friend bool operator==(const PendingCrash &, const PendingCrash &) = default;
    };

    static constexpr const char *kConsentKey = "orvel.report.consent";
    static constexpr const char *kSeenCrashesKey = "orvel.report.seenCrashes";
    static constexpr const char *kLastFeedbackKey = "orvel.feedback.lastSentAt";
    static constexpr const char *kSkipBuildKey = "orvel.update.skipBuild";
    static constexpr int kFeedbackLimitBytes = 5000;
    static constexpr double kFeedbackIntervalSeconds = 60;

    explicit OrvelReporting(std::shared_ptr<WebContext> context, QObject *parent = nullptr);
    ~OrvelReporting() override;

    const QList<PendingCrash> &pendingCrashes() const { return m_pending; }
    const std::optional<OrvelUpdateInfo> &update() const { return m_update; }
    void setUpdate(std::optional<OrvelUpdateInfo> info);
    bool updateCheckFailed() const override { return m_updateCheckFailed; }
    void setUpdateCheckFailed(bool failed);
    std::optional<QString> lastSendResult() const override { return m_lastSendResult; }
    void setLastSendResult(std::optional<QString> text) override;

    int64_t runningBuildNumber() const;
    // The service root's host; the download link must be on it.
    QUrl serviceRoot() const;
    // "Orvel 1.0 / Ubuntu 24.04 / ja_JP": what the feedback form attaches.
    QString diagnosticsLine() const;
    // The skip value the update sheet stores.
    void skipBuild(int64_t build);

    // --- Update check ----------------------------------------------------
    // `completion` gets the update now to offer (none: nothing).
    void checkForUpdateInfo(std::function<void(std::optional<OrvelUpdateInfo>)> completion);

    // --- Crash reports -----------------------------------------------------
    WebServices::CrashConsent storedConsent() const override;
    // Stored as "allowed", "denied" or "unknown".
    void setStoredConsent(WebServices::CrashConsent consent);
    void scanCrashReports(int limit) override;
    bool hasPendingCrashes() const override { return !m_pending.isEmpty(); }
    void markPendingCrashesSeen() override;
    // Sends every pending report while the stored consent allows it, or
    // once when `permittedOnce` (the user's "this time only"); the stored
    // consent is never changed here. `completion` gets whether every report
    // was accepted; it is called even when this object is gone.
    void sendPendingCrashes(bool permittedOnce, std::function<void(bool allAccepted)> completion);
    void sendCrashReports() override { sendPendingCrashes(false, {}); }

    // --- Feedback ------------------------------------------------------------
    // Seals text and reply address and posts them with the kind (and the
    // version, OS and locale when asked). `completion` gets whether the
    // service accepted it: at once when a check refuses it.
    void sendFeedback(const QString &kind, const QString &text, const QString &replyTo,
                      bool includeDiagnostics, std::function<void(bool)> completion);

    // WebServices::Reporting
    void checkForUpdate(std::function<void(bool updateFound)> completion) override;
    bool hasUpdate() const override { return m_update.has_value(); }

  Q_SIGNALS:
    void propertyChanged(orvel::OrvelReporting::Property property);

  private:
    void setPending(QList<PendingCrash> pending);
    void releaseClaims(const QList<PendingCrash> &reports);
    std::optional<QJsonObject> seal(const QByteArray &payload) const;

    std::shared_ptr<WebContext> m_context;
    QList<PendingCrash> m_pending;
    std::optional<OrvelUpdateInfo> m_update;
    bool m_updateCheckFailed = false;
    std::optional<QString> m_lastSendResult;
    // The pending reports are out with a send, which releases their names.
    bool m_sendingPending = false;
};

} // namespace orvel
