#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>


// Collects the log lines written while it lives, so a test can check what
// a reader reported about repaired input. One capture at a time.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); lines().clear(); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList captured() const { return lines(); }

private:
    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines().append(message);
    }

    QtMessageHandler previous_ = nullptr;
};
