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

private:
    static std::optional<QString> loaderFailureLine(const QString &text);
    static QString folderPath(const QString &neutrinoFolder, const QString &relative);
};

} // namespace orvel
