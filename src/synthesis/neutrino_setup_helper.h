#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

// Makes the programs of a NEUTRINO folder runnable: probes its `bin` folder
// for required programs without execute permission and repairs the
// permissions when the user asks. (Downloads carry no quarantine mark on
// this platform, so there is nothing else to remove.)
class NEUTRINOSetupHelper {
public:
    struct Status {
        bool neutrinoDirOK = false;
        bool quarantineFound = false; // never set here; kept for the callers' logic
        QStringList executablesMissing;
        friend bool operator==(const Status &, const Status &) = default;
    };
    using Log = std::function<void(const QString &line)>;

    static Status status(const QString &folder);

    // chmod -R 755 on the folder's bin; true when that succeeded.
    static bool repair(const QString &folder, const Log &log = {});

    // Runs a program to its end; true when it exited with status 0.
    static bool runTool(const QString &program, const QStringList &arguments);

    // Runs a program with its two output streams joined and returns what it
    // printed, or nothing when it could not be started or printed non-UTF-8.
    static std::optional<QString> runCapturingOutput(const QString &program,
                                                     const QStringList &arguments);
};

} // namespace orvel
