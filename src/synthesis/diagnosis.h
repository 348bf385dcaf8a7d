#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// A well-known cause of a failed NEUTRINO run, recognised in its console
// output and explained to the user with numbered fixes. The fixes are text
// to read and copy; nothing here changes a file or runs a command.
struct Diagnosis {
    QString title;
    QString detail;
    QStringList fixes; // a fix may hold a line break and a shell command

    friend bool operator==(const Diagnosis &, const Diagnosis &) = default;

    // The first rule that matches the log (lines as the log window keeps
    // them, standard-error lines with their "[STDERR] " prefix), in the
    // interface language at the time of the call; none when no rule does.
    // `neutrinoFolder` is the configured NEUTRINO folder, named in the
    // commands the fixes suggest.
    static std::optional<Diagnosis> from(const QStringList &log, const QString &neutrinoFolder);

    // What the rules look for in a log, gathered line by line, so a log that
    // grows is read once: the owner adds each new line and asks fromFindings() again.
    struct LogFindings {
        std::optional<QString> loaderFailureLine; // the first, without its prefix
        bool missingProgram = false;
        bool mentionsModel = false;
        bool notExist = false;
        bool permissionDenied = false;

        void add(const QString &line);
        static LogFindings of(const QStringList &log);
    };
    static std::optional<Diagnosis> fromFindings(const LogFindings &findings,
                                                 const QString &neutrinoFolder);

private:
    static std::optional<QString> loaderFailureLine(const QString &text);
    static QString folderPath(const QString &neutrinoFolder, const QString &relative);
};

} // namespace orvel
