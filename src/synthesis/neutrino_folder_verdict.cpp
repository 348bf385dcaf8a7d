#include "synthesis/neutrino_folder_verdict.h"

#include "base/app_language.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvel {

NEUTRINOFolderVerdict
NEUTRINOFolderVerdict::ofStatus(const NEUTRINOInstallationFinder::InstallationStatus &status)
{
    return judged(status.path, status.isValid);
}

NEUTRINOFolderVerdict
NEUTRINOFolderVerdict::ofCheckList(const QString &folder,
                                   const QList<NEUTRINOFolderCheckList::CheckItem> &items)
{
    // The last row is the test start: a NEUTRINO that does not run is still
    // one, and its row says why it does not.
    const auto onDisk = items.mid(0, std::max<qsizetype>(0, items.size() - 1));
    const bool passes =
        !onDisk.isEmpty() && std::all_of(onDisk.cbegin(), onDisk.cend(), [](const auto &item) {
            return item.state == NEUTRINOFolderCheckList::CheckState::Ok;
        });
    return judged(folder, passes);
}

std::optional<QString> NEUTRINOFolderVerdict::soleInstallationInside(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    std::optional<QString> sole;
    const QDir dir(folder);
    for (const QString &child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString inner = dir.filePath(child);
        if (!NEUTRINOInstallationFinder::isValidInstallation(inner))
            continue;
        if (sole)
            return std::nullopt; // two of them: which one is the user's to say
        sole = inner;
    }
    return sole;
}

NEUTRINOFolderVerdict NEUTRINOFolderVerdict::judged(const QString &folder, bool passes)
{
    NEUTRINOFolderVerdict verdict;
    verdict.m_found = passes;
    if (!passes)
        verdict.m_suggested = soleInstallationInside(folder);
    return verdict;
}

QString NEUTRINOFolderVerdict::heading() const
{
    return AppLanguage::shared().localized(
        m_found ? QStringLiteral("NEUTRINOが見つかりました")
                : QStringLiteral("NEUTRINO のフォルダではありません"));
}

QString NEUTRINOFolderVerdict::hint() const
{
    if (!m_suggested)
        return {};
    return localizedFormat(QStringLiteral("中にある「%@」フォルダを選んでください"),
                           QFileInfo(*m_suggested).fileName());
}

} // namespace orvel
