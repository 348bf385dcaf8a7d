#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

// Starting Orvel again, so that Qt's own texts follow a new interface
// language. The new instance is told this process's id and waits for it to
// end before it takes the single-instance and AI sockets; otherwise it
// would hand itself over to this instance and quit, or find the AI socket
// taken. This instance quits only once the start has succeeded.
class AppRelaunch {
  public:
    AppRelaunch() = delete;

    static constexpr const char *kWaitVariable = "ORVEL_WAIT_FOR_PID";
    static constexpr int kWaitMilliseconds = 10'000;

    // Starts a detached process; false with the reason when it does not start.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments,
                                        const QProcessEnvironment &environment, QString *error)>;
    static Launcher detachedLauncher();

    // Starts the running executable with this process id in the
    // environment; false with the reason when it does not start.
    static bool startNewInstance(const Launcher &launcher, QString *error);

    // At start-up, before the sockets: when this process was started by a
    // relaunch, waits up to kWaitMilliseconds for the old instance to end,
    // and gives its process id, ended or not (the single-instance socket
    // waits for it further). The variable is removed so nothing started
    // later inherits it.
    static std::optional<qint64> waitForPreviousInstance();
};

} // namespace orvel
