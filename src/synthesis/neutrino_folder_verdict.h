#pragma once

#include "synthesis/neutrino_folder_check_list.h"
#include "synthesis/neutrino_installation_finder.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// What a folder card says of a chosen folder: NEUTRINO found only when the
// folder passes the checks the card shows beside it; otherwise that it is
// not a NEUTRINO folder, and, when exactly one folder directly inside it
// passes them (the folder above NEUTRINO, as unzipping leaves it), that
// this inner folder is the one to choose.
class NEUTRINOFolderVerdict {
  public:
    // The welcome screen's card, over both programs its rows check.
    static NEUTRINOFolderVerdict
    ofStatus(const NEUTRINOInstallationFinder::InstallationStatus &status);
    // The settings' card, over the parts on disk the check list shows (its
    // test start says whether a found NEUTRINO runs, not whether it is one).
    // The folder inside it suggests passes that list too.
    static NEUTRINOFolderVerdict
    ofCheckList(const QString &folder, const QList<NEUTRINOFolderCheckList::CheckItem> &items);
    // Whether `folder` passes the check list's parts on disk now: the
    // settings take a chosen folder only then.
    static bool passesCheckList(const QString &folder);
    // The one folder directly inside `folder` that is a NEUTRINO
    // installation; none when there is none or more than one.
    static std::optional<QString> soleInstallationInside(const QString &folder);

    bool found() const { return m_found; }
    // The path of the folder to choose instead; only for a folder not found.
    const std::optional<QString> &suggestedFolder() const { return m_suggested; }
    // In the interface language.
    QString heading() const;
    // Which folder to choose, by its name; empty when there is none to name.
    QString hint() const;

  private:
    static NEUTRINOFolderVerdict judged(const QString &folder, bool passes,
                                        const std::function<bool(const QString &)> &innerPasses);
    static std::optional<QString> soleInside(const QString &folder,
                                             const std::function<bool(const QString &)> &passes);

    bool m_found = false;
    std::optional<QString> m_suggested;
};

} // namespace orvel
