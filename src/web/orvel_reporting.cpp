/*
 * Runs one window's traffic with the web service: update checks, crash reports and feedback. Crash
 * reports go through scanCrashReports, which claims and redacts them, and then through
 * sendPendingCrashes or markPendingCrashesSeen. Windows share the settings, the network object and
 * the set of claimed report names through WebContext, so a report is held by one window at a time.
 * Replies are handled on the network object rather than the window, with a QPointer telling
 * whether the window still exists. Crash texts and feedback pass through seal before they are
 * posted.
 */
#include "web/orvel_reporting.h"

#include "base/bounded_file.h"
#include "base/unicode_text.h"
#include "web/bounded_reply.h"
#include "web/crash_report_text.h"
#include "web/report_sealing.h"
#include "web/web_context.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

namespace orvel {

namespace {

QSet<QString> readSeen(QSettings &defaults)
{
    const QStringList names = defaults.value(QLatin1String(OrvelReporting::kSeenCrashesKey)).toStringList();
    return QSet<QString>(names.begin(), names.end());
}

// Adds to the stored names rather than replacing them. They are sorted before storing because a
// set has no fixed order.
void addSeen(QSettings &defaults, const QStringList &names)
{
    if (names.isEmpty())
        return;
    QSet<QString> seen = readSeen(defaults);
    for (const QString &n : names)
        seen.insert(n);
    QStringList list(seen.begin(), seen.end());
    list.sort();
    defaults.setValue(QLatin1String(OrvelReporting::kSeenCrashesKey), list);
}

// A whole file as UTF-8, or none when it is missing, not a regular file
// (a FIFO there would hold up the window's start), larger than a report can
// be, or not valid UTF-8.
std::optional<QString> readReport(const QString &path)
{
    const BoundedFile::Result read = BoundedFile::read(path, CrashReportText::kLargestReportBytes);
    if (!read.ok())
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the file an error instead of input to be
    // continued.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this assignment, so hasError must be asked after it.
    const QString text = decoder(*read.bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int httpStatus(QNetworkReply *reply)
{
    // Gives 0 when no HTTP status arrived, which isSuccess then refuses.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A send counts as accepted on a 2xx status whose reply stayed within its
// limit; what the body says is not used.
bool isAccepted(QNetworkReply *reply, BoundedReply &answer)
{
    return answer.body().has_value() && isSuccess(httpStatus(reply));
}

} // namespace

OrvelReporting::OrvelReporting(std::shared_ptr<WebContext> context, QObject *parent)
    : QObject(parent), m_context(std::move(context))
{
}

OrvelReporting::~OrvelReporting()
{
    // Reports this window never dealt with are free for the next scan; those
    // being sent are released when their send ends.
    if (!m_sendingPending)
        releaseClaims(m_pending);
}

// Like the two setters after it, this signals only a real change; setPending signals on every
// call.
void OrvelReporting::setUpdate(std::optional<OrvelUpdateInfo> info)
{
    if (m_update == info)
        return;
    m_update = std::move(info);
    Q_EMIT propertyChanged(Property::update);
}

void OrvelReporting::setUpdateCheckFailed(bool failed)
{
    if (m_updateCheckFailed == failed)
        return;
    m_updateCheckFailed = failed;
    Q_EMIT propertyChanged(Property::updateCheckFailed);
}

void OrvelReporting::setLastSendResult(std::optional<QString> text)
{
    if (m_lastSendResult == text)
        return;
    m_lastSendResult = std::move(text);
    Q_EMIT propertyChanged(Property::lastSendResult);
}

void OrvelReporting::setPending(QList<PendingCrash> pending)
{
    m_pending = std::move(pending);
    Q_EMIT propertyChanged(Property::pendingCrashes);
}

void OrvelReporting::releaseClaims(const QList<PendingCrash> &reports)
{
    // The shared set holds bare file names, so the folder is taken off here as in the other places
    // that use it.
    for (const PendingCrash &r : reports)
        m_context->claimedCrashes.remove(QFileInfo(r.path).fileName());
}

int64_t OrvelReporting::runningBuildNumber() const
{
    return m_context->env.build;
}

QUrl OrvelReporting::serviceRoot() const
{
    return m_context->env.serviceRoot;
}

QString OrvelReporting::diagnosticsLine() const
{
    const WebEnvironment &env = m_context->env;
    return QStringLiteral("Orvel ") + env.version + QStringLiteral(" / ") + env.osText +
           QStringLiteral(" / ") + env.localeName;
}

void OrvelReporting::skipBuild(int64_t build)
{
    // Only stored: an update already on offer stays until the next check compares it with this
    // number.
    m_context->env.defaults->setValue(QLatin1String(kSkipBuildKey), qlonglong(build));
}

// Gives none when the key text yields no key or the sealing fails. A crash report is then passed
// over, and feedback is refused with a message.
std::optional<QJsonObject> OrvelReporting::seal(const QByteArray &payload) const
{
    const auto key = ReportSealing::recipientKeyFromText(m_context->env.recipientKeyText);
    if (!key)
        return std::nullopt;
    const auto envelope = ReportSealing::sealPayload(payload, *key, m_context->env.sealingSalt);
    if (!envelope)
        return std::nullopt;
    return envelope->toJson();
}

// --- Update check --------------------------------------------------------------------

void OrvelReporting::checkForUpdate(std::function<void(bool)> completion)
{
    // True means that a newer build is on offer, not merely that the check worked.
    checkForUpdateInfo([completion = std::move(completion)](std::optional<OrvelUpdateInfo> info) {
        if (completion)
            completion(info.has_value());
    });
}

void OrvelReporting::checkForUpdateInfo(std::function<void(std::optional<OrvelUpdateInfo>)> completion)
{
    const WebEnvironment &env = m_context->env;
    const auto url = env.serviceURL(QStringLiteral("/api/v1/orvel/latest.json"));
    // Without an address the completion runs before this method returns, and the stored update and
    // failure flag stay as they were.
    if (!url) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    QNetworkRequest request = env.request(*url);
    // An answer from a cache could hide a new build.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_context->network.get(request);
    // The handler below holds this pointer and so keeps the body alive; the connections made in
    // watch hold weak ones.
    const std::shared_ptr<BoundedReply> body = BoundedReply::watch(reply);
    QObject::connect(reply, &QNetworkReply::finished, &m_context->network,
                     [reply, body, self = QPointer<OrvelReporting>(this),
                      completion = std::move(completion)] {
        // The reply is still emitting its signal, so it must not be deleted directly. This comes
        // before the window test, so the reply is freed even when the window is gone.
        reply->deleteLater();
        // A window that has gone gets no completion call here, unlike in the two send methods.
        if (!self)
            return;
        // A record counts only from a 2xx reply: an error page that happens
        // to hold a document offers nothing, and neither does a body past
        // the limit.
        std::optional<OrvelUpdateInfo> record;
        const std::optional<QByteArray> bytes = body->body();
        if (bytes && isSuccess(httpStatus(reply)))
            record = OrvelUpdateInfo::fromJson(*bytes);
        // Being up to date is no failure; only the lack of a usable record is.
        self->setUpdateCheckFailed(!record.has_value());
        std::optional<OrvelUpdateInfo> offered;
        if (record) {
            bool readable = false;
            const qlonglong skip = self->m_context->env.defaults
                                       ->value(QLatin1String(kSkipBuildKey)).toLongLong(&readable);
            const int64_t skipped = readable ? skip : 0;
            // Skipping hides one exact build: with 120 running and 130 skipped, a record for 130
            // offers nothing, but one for 131 does.
            if (self->runningBuildNumber() < record->build && record->build != skipped)
                offered = record;
        }
        // Also clears an earlier offer that no longer holds, including after a failed check.
        self->setUpdate(offered);
        if (completion)
            completion(self->m_update);
    });
}

// --- Crash reports -------------------------------------------------------------------

WebServices::CrashConsent OrvelReporting::storedConsent() const
{
    const QString stored = m_context->env.defaults->value(QLatin1String(kConsentKey)).toString();
    if (stored == QLatin1String("allowed"))
        return WebServices::CrashConsent::Allowed;
    if (stored == QLatin1String("denied"))
        return WebServices::CrashConsent::Denied;
    // Takes in a missing value, the "unknown" that setStoredConsent writes, and any other text, so
    // nothing unclear counts as permission.
    return WebServices::CrashConsent::Undecided;
}

void OrvelReporting::setStoredConsent(WebServices::CrashConsent consent)
{
    const char *text = consent == WebServices::CrashConsent::Allowed  ? "allowed"
                       : consent == WebServices::CrashConsent::Denied ? "denied"
                                                                      : "unknown";
    m_context->env.defaults->setValue(QLatin1String(kConsentKey), QLatin1String(text));
}

void OrvelReporting::scanCrashReports(int limit)
{
    QSettings &defaults = *m_context->env.defaults;
    const QDir folder(m_context->env.crashFolder);
    // Leaves the pending list untouched, as nothing could be looked at.
    if (m_context->env.crashFolder.isEmpty() || !folder.exists() || !folder.isReadable())
        return;
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end());
    QSet<QString> seen = readSeen(defaults);
    QStringList shellRuns;
    QList<PendingCrash> taken;
    // The newest first: names differ only in their time stamp.
    for (auto it = names.crbegin(); it != names.crend() && taken.size() < limit; ++it) {
        const QString &name = *it;
        // Tested by name before the file is opened. Claimed names are in the hands of some window,
        // which may be this one.
        if (!CrashReportText::isReportName(name) || seen.contains(name) ||
            m_context->claimedCrashes.contains(name))
            continue;
        const QString path = folder.filePath(name);
        const auto text = readReport(path);
        // Not recorded as seen, so a later scan tries the file again.
        if (!text)
            continue;
        if (CrashReportText::hasShellMarker(*text)) {
            // Recorded as seen below, so later scans pass it by without reading it. It does not
            // count towards the limit.
            shellRuns.append(name);
            continue;
        }
        // Redacted on the way in, so what the window holds and what is later sealed is the same
        // cleaned text.
        taken.append({path, CrashReportText::redact(*text, m_context->env.homeFolder)});
    }
    addSeen(defaults, shellRuns);
    // Reports this window held before are offered again.
    if (!m_sendingPending)
        releaseClaims(m_pending);
    m_sendingPending = false;
    // Claimed before setPending signals the change, so a scan set off by that signal passes these
    // names by.
    for (const PendingCrash &r : taken)
        m_context->claimedCrashes.insert(QFileInfo(r.path).fileName());
    setPending(std::move(taken));
}

void OrvelReporting::markPendingCrashesSeen()
{
    // Ends the offer without sending: the names go into the stored seen list, and the claims and
    // the pending list are cleared.
    QStringList names;
    for (const PendingCrash &r : m_pending)
        names.append(QFileInfo(r.path).fileName());
    addSeen(*m_context->env.defaults, names);
    releaseClaims(m_pending);
    m_sendingPending = false;
    setPending({});
}

void OrvelReporting::sendPendingCrashes(bool permittedOnce, std::function<void(bool)> completion)
{
    const WebEnvironment &env = m_context->env;
    const auto url = env.serviceURL(QStringLiteral("/api/v1/orvel/crash"));
    // A one-time permission counts for this call alone and is not stored.
    const bool allowed = permittedOnce || storedConsent() == WebServices::CrashConsent::Allowed;
    // A refused call runs the completion at once and leaves the last result text as it is.
    if (!allowed || m_pending.isEmpty() || m_sendingPending || !url) {
        if (completion)
            completion(false);
        return;
    }
    // Shared by the handlers of all replies of one send. `open` counts the replies still to come,
    // and the handler that brings it to 0 runs finish. `total` also includes reports that could
    // not be sealed.
    struct Batch {
        int total = 0;
        int accepted = 0;
        int open = 0;
        QList<PendingCrash> reports;
        std::function<void(bool)> completion;
    };
    auto batch = std::make_shared<Batch>();
    // A copy, so that a change to the pending list during the send does not affect what is counted
    // and released.
    batch->reports = m_pending;
    batch->total = int(m_pending.size());
    batch->completion = std::move(completion);
    // The handlers hold the context, so the network object and the settings outlive a window
    // closed during the send.
    std::shared_ptr<WebContext> context = m_context;
    auto finish = [batch, context, self = QPointer<OrvelReporting>(this)] {
        // The names leave the claimed set whatever happened: accepted ones
        // are seen, the others are found again at the next start.
        for (const PendingCrash &r : batch->reports)
            context->claimedCrashes.remove(QFileInfo(r.path).fileName());
        if (self) {
            // With three reports, one of them not sealed and two accepted, accepted is 2 and total
            // 3: the text names both numbers and the completion gets false.
            const QString text =
                batch->accepted == batch->total
                    ? QStringLiteral("送りました（%1件）").arg(batch->accepted)
                    : QStringLiteral("%1件のうち %2件だけ送れました").arg(batch->total).arg(batch->accepted);
            self->setLastSendResult(text);
            if (self->m_sendingPending) {
                self->m_sendingPending = false;
                self->setPending({});
            }
        }
        // Runs even when the window is gone.
        if (batch->completion)
            batch->completion(batch->accepted == batch->total);
    };
    for (const PendingCrash &report : std::as_const(batch->reports)) {
        const auto sealed = seal(report.body.toUtf8());
        // Opens no request but stays in the total, so the send as a whole does not count as a
        // success.
        if (!sealed)
            continue;
        // Only the report text is sealed; these other fields travel beside it in plain JSON.
        QJsonObject body{{QStringLiteral("app"), QStringLiteral("Orvel")},
                         {QStringLiteral("version"), env.version},
                         {QStringLiteral("build"), qint64(env.build)},
                         {QStringLiteral("os"), env.osText},
                         {QStringLiteral("sealed"), *sealed}};
        QNetworkRequest request = env.request(*url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply =
            m_context->network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        const std::shared_ptr<BoundedReply> answer = BoundedReply::watch(reply);
        // Replies finish from the event loop, after this loop has ended, so the count cannot fall
        // to 0 between two posts.
        ++batch->open;
        const QString name = QFileInfo(report.path).fileName();
        QObject::connect(reply, &QNetworkReply::finished, &m_context->network,
                         [reply, answer, batch, context, name, finish] {
            reply->deleteLater();
            if (isAccepted(reply, *answer)) {
                ++batch->accepted;
                // Recorded reply by reply, so a report already accepted is not sent again if the
                // program ends before the others are answered.
                addSeen(*context->env.defaults, {name});
            }
            if (--batch->open == 0)
                finish();
        });
    }
    // Keeps a second call from sending the same list, and tells the destructor and
    // scanCrashReports to leave these claims to finish.
    m_sendingPending = true;
    // Nothing could be sealed: the outcome is known now, reported on the
    // next turn like a reply.
    if (batch->open == 0)
        QMetaObject::invokeMethod(&m_context->network, finish, Qt::QueuedConnection);
}

// --- Feedback -------------------------------------------------------------------------

void OrvelReporting::sendFeedback(const QString &kind, const QString &text, const QString &replyTo,
                                  bool includeDiagnostics, std::function<void(bool)> completion)
{
    const WebEnvironment &env = m_context->env;
    // For refusals before anything is posted: the completion runs at once with false. It is held
    // by reference, which works because it is moved away only after the last possible refusal.
    auto refuse = [this, &completion](std::optional<QString> result) {
        if (result)
            setLastSendResult(result);
        if (completion)
            completion(false);
    };
    const auto url = env.serviceURL(QStringLiteral("/api/v1/orvel/feedback"));
    if (!url)
        return refuse(std::nullopt);
    if (UnicodeText::trimmedOfWhitespace(text).isEmpty())
        return refuse(std::nullopt);
    // Measured in UTF-8 bytes on the untrimmed text, as the form's own count is.
    if (text.toUtf8().size() > kFeedbackLimitBytes)
        return refuse(QStringLiteral("本文が長すぎます。短くしてください。"));
    bool readable = false;
    double last = env.defaults->value(QLatin1String(kLastFeedbackKey)).toDouble(&readable);
    // A missing, unreadable or infinite value counts as a send long ago, so a damaged setting
    // cannot block feedback.
    if (!readable || !std::isfinite(last))
        last = 0;
    const double now = env.secondsNow();
    // A last send later than now means the clock was set back: no wait, or
    // feedback would stay blocked until the clock catches up.
    if (last <= now && now - last < kFeedbackIntervalSeconds) {
        // Rounded up so that waiting the time shown is enough: with an interval of 60, 12.3
        // seconds gone leave 47.7, shown as 48.
        const int wait = int(std::floor(kFeedbackIntervalSeconds - (now - last))) + 1;
        return refuse(QStringLiteral("続けて送れません。あと %1 秒 お待ちください。").arg(wait));
    }
    // The reply address is sealed together with the text; the kind stays outside.
    const QJsonObject inner{{QStringLiteral("text"), text}, {QStringLiteral("reply_to"), replyTo}};
    const auto sealed = seal(QJsonDocument(inner).toJson(QJsonDocument::Compact));
    if (!sealed)
        return refuse(QStringLiteral("いまは送れません（送信の鍵が未設定です）"));
    QJsonObject body{{QStringLiteral("app"), QStringLiteral("Orvel")},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("sealed"), *sealed}};
    // Without the user's choice the message carries no version, build, system or locale.
    if (includeDiagnostics) {
        body.insert(QStringLiteral("version"), env.version);
        body.insert(QStringLiteral("build"), qint64(env.build));
        body.insert(QStringLiteral("os"), env.osText);
        body.insert(QStringLiteral("locale"), env.localeName);
    }
    QNetworkRequest request = env.request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = m_context->network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    const std::shared_ptr<BoundedReply> answer = BoundedReply::watch(reply);
    std::shared_ptr<WebContext> context = m_context;
    QObject::connect(reply, &QNetworkReply::finished, &m_context->network,
                     [reply, answer, context, self = QPointer<OrvelReporting>(this),
                      completion = std::move(completion)] {
        reply->deleteLater();
        const int status = httpStatus(reply);
        // Must come before tooLarge is asked below: it takes the last waiting bytes, and these can
        // push the reply past its limit.
        const bool ok = isAccepted(reply, *answer);
        if (self) {
            // A reply with a status (or one cut off for its size) is the
            // service's refusal; without one the connection itself failed
            // and Qt says how.
            const QString reason = status > 0 || answer->tooLarge() ? QStringLiteral("通信できません")
                                                                    : reply->errorString();
            self->setLastSendResult(ok ? QStringLiteral("送りました。ありがとうございます。")
                                       : QStringLiteral("送れませんでした（") + reason +
                                             QStringLiteral("）"));
        }
        // Only an accepted send starts the waiting time, counted from the reply, so a failed one
        // can be repeated at once. It is written through the context, so it also holds when the
        // window has closed.
        if (ok)
            context->env.defaults->setValue(QLatin1String(kLastFeedbackKey), context->env.secondsNow());
        if (completion)
            completion(ok);
    });
}

} // namespace orvel
