#include "web/bounded_reply.h"

#include <QNetworkReply>

namespace orvel {

BoundedReply::BoundedReply(QNetworkReply *reply, qint64 limitBytes) : m_reply(reply), m_limit(limitBytes)
{
}

std::shared_ptr<BoundedReply> BoundedReply::watch(QNetworkReply *reply, qint64 limitBytes)
{
    std::shared_ptr<BoundedReply> watched(new BoundedReply(reply, limitBytes));
    std::weak_ptr<BoundedReply> weak = watched;
    // Qt stops taking bytes from the connection while this much waits.
    reply->setReadBufferSize(limitBytes + 1);
    // A length announced past the limit is refused before its body comes.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [weak] {
        const auto self = weak.lock();
        if (!self || self->m_tooLarge)
            return;
        bool known = false;
        const qint64 announced =
            self->m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > self->m_limit)
            self->refuse();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [weak] {
        if (const auto self = weak.lock())
            self->take();
    });
    return watched;
}

void BoundedReply::take()
{
    if (m_tooLarge)
        return;
    // One byte past the limit is enough to know; the rest is never read.
    const qint64 room = m_limit + 1 - m_body.size();
    m_body += m_reply->read(room);
    if (m_body.size() > m_limit)
        refuse();
}

void BoundedReply::refuse()
{
    m_tooLarge = true;
    m_body.clear();
    m_body.squeeze();
    m_reply->abort();
}

std::optional<QByteArray> BoundedReply::body()
{
    take();
    if (m_tooLarge)
        return std::nullopt;
    return m_body;
}

} // namespace orvel
