#pragma once
// Web services against the local HTTPS server, with a temporary defaults
// file, crash folder and home, a clock the test sets, and a test key pair
// whose private half opens what was sent.

#include "local_https_server.h"
#include "web/report_sealing.h"
#include "web/web_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel::test {

inline const QByteArray kTestSalt = QByteArrayLiteral("orvel-test-salt");

class WebFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.isListening());
        keys = *ReportSealing::generateKeyPair();
        env.defaults = std::make_shared<QSettings>(dir.filePath(QStringLiteral("defaults.ini")),
                                                   QSettings::IniFormat);
        env.now = [this] { return clock; };
        env.timeZone = QTimeZone("Asia/Tokyo");
        env.crashFolder = dir.filePath(QStringLiteral("CrashReports"));
        QDir().mkpath(env.crashFolder);
        env.homeFolder = QStringLiteral("/home/alice");
        env.recipientKeyText = keys.publicKey.toBase64();
        env.sealingSalt = kTestSalt;
        env.requestTimeoutMs = 5000;
        env.osText = QStringLiteral("TestOS 1.0");
        env.localeName = QStringLiteral("ja_JP");
        env.version = QStringLiteral("1.2.0");
        env.build = 120;
        server.configure(env);
    }

    // Lets the network objects finish their deferred clean-up while the
    // client and server they belong to still exist.
    void TearDown() override { flush(); }
    void flush()
    {
        spin(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the event loop until `done` holds or thirty seconds pass.
    bool waitFor(const std::function<bool()> &done, int ms = 30'000)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    void spin(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The body of a recorded request as JSON.
    static QJsonObject json(const HttpRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }
    // What the service reads inside the sealed member.
    QByteArray opened(const HttpRequest &request) const
    {
        const auto plain = ReportSealing::openEnvelope(
            json(request).value(QStringLiteral("sealed")).toObject(), keys, kTestSalt);
        return plain.value_or(QByteArrayLiteral("<not opened>"));
    }

    void writeReport(const QString &name, const QByteArray &text)
    {
        QFile file(QDir(env.crashFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir;
    LocalHttpsServer server;
    ReportSealing::KeyPair keys;
    WebEnvironment env;
    QDateTime clock = QDateTime(QDate(2025, 6, 1), QTime(3, 0), QTimeZone::utc());
};

} // namespace orvel::test
