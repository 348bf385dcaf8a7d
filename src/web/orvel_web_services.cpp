/*
 * Gives every window's reporting object the same WebContext and runs the notice list shared by the
 * windows. A fetched list is parsed, merged into the queue and announced with noticesRevised;
 * windows then ask for a notice under their own id, mark it seen, and report when they close. The
 * queue holds the notice state, including the mark that a fetch has started.
 */
#include "web/orvel_web_services.h"

#include "web/bounded_reply.h"
#include "web/orvel_reporting.h"
#include "web/web_context.h"

#include <QNetworkReply>
#include <QPointer>

namespace orvel {

// The environment is moved into the context first, and the queue then reads its defaults from
// there. This relies on m_context being declared before m_queue in the class.
OrvelWebServices::OrvelWebServices(WebEnvironment environment, QObject *parent)
    : WebServices(parent), m_context(std::make_shared<WebContext>(std::move(environment))),
      m_queue(m_context->env.defaults)
{
}

OrvelWebServices::~OrvelWebServices() = default;

const WebEnvironment &OrvelWebServices::environment() const
{
    return m_context->env;
}

std::unique_ptr<WebServices::Reporting> OrvelWebServices::makeReporting()
{
    // The reporting object shares ownership of the context, so the context stays alive even if
    // this object goes first.
    return std::make_unique<OrvelReporting>(m_context);
}

void OrvelWebServices::fetchNoticesOnce()
{
    if (m_queue.fetchStarted())
        return;
    // Marked before the request is made, so a window that asks while the reply is pending starts
    // no second fetch. A missing URL or a failed reply does not clear the mark here.
    m_queue.setFetchStarted();
    const WebEnvironment &env = m_context->env;
    const auto url = env.serviceURL(QStringLiteral("/apps/notices.php?app=orvel"));
    if (!url)
        return;
    QNetworkRequest request = env.request(*url);
    // The list is read from the network and not stored in the cache. Manual keeps stored cookies
    // and cached credentials out of the request, and cookies from the reply are not saved.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = m_context->noticeNetwork.get(request);
    const std::shared_ptr<BoundedReply> body = BoundedReply::watch(reply);
    std::shared_ptr<WebContext> context = m_context;
    // The receiver is the network manager rather than this object, so the reply is still released
    // when this object has gone; the QPointer then stops the handler. The captured context keeps
    // that manager alive meanwhile.
    QObject::connect(reply, &QNetworkReply::finished, &m_context->noticeNetwork,
                     [reply, body, context, self = QPointer<OrvelWebServices>(this)] {
        reply->deleteLater();
        if (!self)
            return;
        // With no HTTP response the attribute is empty and reads as 0, so a network failure is
        // dropped by the same test as a bad status.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const std::optional<QByteArray> bytes = body->body();
        if (status != 200 || !bytes)
            return;
        const auto list = parseNotices(*bytes);
        if (!list)
            return;
        self->m_queue.merge(*list, NoticeQueue::kStaleAfterDays, context->env.now(),
                            context->env.timeZone);
        Q_EMIT self->noticesRevised();
    });
}

std::optional<OperatorNotice> OrvelWebServices::nextNotice(const QUuid &window)
{
    const auto notice = m_queue.nextNotice(window);
    if (!notice)
        return std::nullopt;
    return toOperatorNotice(*notice);
}

void OrvelWebServices::markSeen(const QUuid &window)
{
    m_queue.markSeen(window);
}

int OrvelWebServices::remainingNotices() const
{
    return m_queue.remaining();
}

void OrvelWebServices::windowClosed(const QUuid &window)
{
    // Read before the queue is told of the close, since that call may change which window is
    // showing.
    const bool wasShowing = m_queue.showingIn() == window;
    m_queue.windowClosed(window);
    // Another open window may show it now.
    if (wasShowing)
        Q_EMIT noticesRevised();
}

OperatorNotice OrvelWebServices::toOperatorNotice(const OrvelNotice &notice)
{
    return OperatorNotice{notice.id, notice.dayText(), notice.title, notice.body,
                          notice.url ? notice.url->toString() : QString()};
}

// Day and link go back through the notice parsers, because the window holds them only as text.
OrvelNotice OrvelWebServices::fromOperatorNotice(const OperatorNotice &notice)
{
    OrvelNotice n;
    n.id = notice.id;
    n.day = parseNoticeDate(notice.day);
    n.title = notice.title;
    n.body = notice.body;
    n.url = noticeURL(notice.url);
    return n;
}

} // namespace orvel
