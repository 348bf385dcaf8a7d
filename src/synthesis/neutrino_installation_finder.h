#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// Finds and checks NEUTRINO folders: whether a folder is an installation and
// what it holds, whether its synthesis program starts, where installations
// lie under the user's home folder, and whether the configured one is healthy.
//
// Folders found by scanning are only listed; a program is test-started only
// in a folder the user chose or confirmed (the configured folder).
class NEUTRINOInstallationFinder {
public:
    struct ExecutableCheck {
        enum class Kind { Broken, Ok, Missing };
        Kind kind = Kind::Missing;
        QString detail; // for Broken: the error text or the program's output
        friend bool operator==(const ExecutableCheck &, const ExecutableCheck &) = default;
    };

    struct ConfiguredPathHealth {
        enum class Kind { BrokenWithAlternative, BrokenNoAlternative, Ok, NotConfigured };
        Kind kind = Kind::NotConfigured;
        QString detail;
        QString alternative; // for BrokenWithAlternative
        friend bool operator==(const ConfiguredPathHealth &, const ConfiguredPathHealth &) = default;
    };

    struct InstallationStatus {
        QString path;
        bool isValid = false;
        bool hasNEUTRINO = false;
        bool hasNSF_IO = false;
        bool hasWORLD = false;
        bool hasMusicXMLtoLabel = false;
        int characterCount = 0;
        QStringList characterNames;
    };

    struct Candidate {
        QString path;
        bool isValid = false;
        friend bool operator==(const Candidate &, const Candidate &) = default;
    };

    static constexpr double kTestLaunchSeconds = 8;
    // What a test launch prints beyond this is read and thrown away: the
    // loader's messages come first, and a program printing without end
    // must not fill memory before its time is up.
    static constexpr qsizetype kMaxLaunchOutputBytes = 65'536;

    static bool isValidInstallation(const QString &folder);
    static InstallationStatus status(const QString &folder);

    // Starts bin/neutrino without arguments, through bash, and judges what it
    // prints within the time-out. Blocking; safe on any thread. A program
    // that outlives the time-out is terminated, and killed if it must be.
    static ExecutableCheck checkExecutable(const QString &folder, double timeoutSeconds);

    // The searches take the home folder, so they can be pointed elsewhere.
    static QStringList scanHomeFolders(const QString &home);
    static QStringList validInstallations(const QString &home);
    static std::optional<QString> bestInstallation(const QString &home);
    static QList<Candidate> autodetect(const QString &home);
    static ConfiguredPathHealth health(const QString &configuredPath, const QString &home);

    static QStringList homeCandidates();
    static QString systemCandidate();
    static QStringList scanRoots();
};

} // namespace orvel
