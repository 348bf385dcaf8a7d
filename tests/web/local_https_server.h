/*
 * Lets the tests talk real TLS to a server inside their own process. The constructor makes the
 * certificate, hands it to the QSslServer and starts listening; configure() then gives the address
 * and certificate to the environment under test. Each connection collects bytes until one request
 * is complete, records it, asks the handler for a response and closes. Everything runs on Qt
 * signals, so requests are served only while the event loop of the server's thread is running.
 */
#pragma once
// A small HTTPS server on 127.0.0.1 for the web-service tests: a certificate
// made with OpenSSL when it starts, every request recorded, each answered by
// a handler. Nothing leaves the machine.

#include "web/web_environment.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>

namespace orvel::test {

// path is the second word of the request line, so a query string would be part of it. If a header
// is repeated, the last value wins.
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// Tests fill this by position, as in {200, {}, true}, so the order of the members matters and new
// ones belong at the end.
struct HttpResponse {
    int status = 200;
    QByteArray body;
    // Never answer (for time-outs).
    bool hang = false;
    // Send no Content-Length: the body ends where the connection does.
    bool noLength = false;
};

class LocalHttpsServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    LocalHttpsServer()
    {
        // Has to come first, since the configuration below takes the certificate and key it
        // stores.
        makeCertificate();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(m_certificate);
        ssl.setPrivateKey(m_key);
        // No certificate is asked of the client. This does not affect the client's own check of
        // the server.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(ssl);
        // One signal can stand for several waiting connections, hence the loop. The sockets of a
        // QSslServer are QSslSockets, which makes the cast valid.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(static_cast<QSslSocket *>(socket));
        });
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide. root() reads the chosen port back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl root() const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort()));
    }
    const QSslCertificate &certificate() const { return m_certificate; }
    // Replaces the handler for requests completed from now on; answer() replaces it too.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Answers every request with this status and body.
    void answer(int status, QByteArray body = {})
    {
        m_handler = [status, body](const HttpRequest &) { return HttpResponse{status, body}; };
    }
    // This is the live list. Do not keep a reference to an entry across another request, because
    // the list may move its entries when it grows.
    const QList<HttpRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Points an environment at this server and trusts its certificate.
    void configure(WebEnvironment &env) const
    {
        env.serviceRoot = root();
        env.extraCertificates = {m_certificate};
    }

  private:
    void serve(QSslSocket *socket)
    {
        // Shared with the lambda below, so the buffer lives as long as the connection and each
        // connection has its own.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request may arrive in several pieces. Until the blank line that ends the headers
            // is there, wait for the next readyRead.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequest request;
            // Splitting at the line feed leaves a carriage return on each line; the trimmed()
            // calls remove it.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            // Without a Content-Length the body counts as empty. With the blank line found at 100
            // and a length of 20, the request is complete at 100 + 4 + 20 = 124 bytes.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            // Emptied so that a later readyRead on this connection does not record the same
            // request again.
            buffer->clear();
            // Recorded before the handler is asked, so requests that hang or are refused are
            // counted too.
            m_requests.append(request);
            const HttpResponse response = m_handler ? m_handler(request) : HttpResponse{404, {}};
            if (response.hang)
                return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n" +
                             "Content-Type: application/json\r\nConnection: close\r\n";
            if (!response.noLength)
                out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            out += "\r\n" + response.body;
            socket->write(out);
            // Closes after the pending bytes are written. For a response without a length, this
            // close is what marks the end of the body.
            socket->disconnectFromHost();
        });
        // Deleted later, not at once, because the socket is still emitting this signal.
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

    void makeCertificate()
    {
        EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        X509 *cert = X509_new();
        // The value 2 means X.509 version 3, which the extensions below require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day from now, so a small clock difference does no harm.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same: the certificate signs itself, and a client has to be
        // given it to accept it.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The client connects to an address, not a host name, so the address must be listed as an
        // IP entry. CA:TRUE lets the certificate act as its own root.
        const char *extensions[][2] = {{"subjectAltName", "IP:127.0.0.1"},
                                       {"basicConstraints", "critical,CA:TRUE"}};
        for (const auto &e : extensions) {
            if (X509_EXTENSION *ext = X509V3_EXT_conf(nullptr, &ctx, e[0], e[1])) {
                // X509_add_ext stores a copy, so the extension is freed here.
                X509_add_ext(cert, ext, -1);
                X509_EXTENSION_free(ext);
            }
        }
        // Signing comes after every field and extension is set, because the signature covers them
        // all.
        X509_sign(cert, key, EVP_sha256());
        BIO *certBio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(certBio, cert);
        BIO *keyBio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
        // The pointer refers to memory owned by the BIO. QByteArray copies it, so the BIOs can be
        // freed afterwards.
        auto read = [](BIO *bio) {
            char *data = nullptr;
            const long size = BIO_get_mem_data(bio, &data);
            return QByteArray(data, size);
        };
        m_certificate = QSslCertificate(read(certBio), QSsl::Pem);
        m_key = QSslKey(read(keyBio), QSsl::Ec, QSsl::Pem);
        BIO_free(certBio);
        BIO_free(keyBio);
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    QSslServer m_server;
    QSslCertificate m_certificate;
    QSslKey m_key;
    Handler m_handler;
    QList<HttpRequest> m_requests;
};

} // namespace orvel::test
