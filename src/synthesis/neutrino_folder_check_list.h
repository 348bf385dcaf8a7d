#pragma once

#include "synthesis/neutrino_installation_finder.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The five checks the settings show for the chosen NEUTRINO folder: four
// look for its parts on disk, the fifth is the answer of a short test start
// of the engine (none while it runs). Names and the note are Japanese keys,
// translated where they are shown.
class NEUTRINOFolderCheckList {
  public:
    enum class CheckState { Ok, Missing, Checking };

    struct CheckItem {
        QString name; // also the row's identity
        CheckState state = CheckState::Missing;
        bool isRequired = true;
        QString note; // empty: none
        friend bool operator==(const CheckItem &, const CheckItem &) = default;
    };

    static constexpr double kTestStartSeconds = 8;

    // Reads the disk every call; cheap enough for every redraw.
    static QList<CheckItem> items(const QString &folder,
                                  const std::optional<NEUTRINOInstallationFinder::ExecutableCheck>
                                      &testStart);
    static QString testStartNote();
    static QString brokenMessage();
};

} // namespace orvel
