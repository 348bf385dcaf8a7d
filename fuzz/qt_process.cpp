// Process set-up for the harnesses that run application code.
#include "fuzz_target.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QtGlobal>

namespace orvel::fuzz {

namespace {
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

void prepareProcess()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvelFuzz"));
    qInstallMessageHandler(&dropMessage);
    if (!QCoreApplication::instance()) {
        // Lives as long as the process, as the application's own does.
        static int argc = 1;
        static char name[] = "orvel-fuzz";
        static char *argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

} // namespace orvel::fuzz
