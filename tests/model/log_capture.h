#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>


// Collects the log lines written while it lives, so a test can check what
// a reader reported about repaired input. One capture at a time; lines may
// come from any thread (a player's reader, a pool's task).
class LogCapture
{
public:
    LogCapture()
    {
        clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); clear(); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList captured() const
    {
        const QMutexLocker lock(&mutex());
        return lines();
    }
    // Forgets the lines so far, for a test that reads several times.
    static void clear()
    {
        const QMutexLocker lock(&mutex());
        lines().clear();
    }

private:
    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }
    static QMutex &mutex()
    {
        static QMutex guard;
        return guard;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        const QMutexLocker lock(&mutex());
        lines().append(message);
    }

    QtMessageHandler previous_ = nullptr;
};
