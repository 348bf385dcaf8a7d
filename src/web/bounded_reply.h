#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

class QNetworkReply;

namespace orvel {

// The body of one reply of the web service, taken as it arrives and held to
// a size: a reply that announces or delivers more is aborted at once, so
// neither the download nor its buffer grows without end, and counts as a
// damaged reply. Every reply is read this way, also those whose body
// nothing uses (the POSTs'), so Qt never buffers a body nobody reads.
class BoundedReply {
  public:
    static constexpr qint64 kLimitBytes = 1'048'576;

    // Starts taking the reply's body. Call before the event loop runs, and
    // read the result from the reply's finished() handler.
    static std::shared_ptr<BoundedReply> watch(QNetworkReply *reply, qint64 limitBytes = kLimitBytes);

    // True once the reply went past the limit (it was aborted then).
    bool tooLarge() const { return m_tooLarge; }
    // The whole body, or none when the reply went past the limit. Takes
    // what is still waiting in the reply first.
    std::optional<QByteArray> body();

  private:
    BoundedReply(QNetworkReply *reply, qint64 limitBytes);
    void take();
    void refuse();

    QNetworkReply *m_reply;
    qint64 m_limit;
    QByteArray m_body;
    bool m_tooLarge = false;
};

} // namespace orvel
