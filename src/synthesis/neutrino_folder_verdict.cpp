/*
 * Judges a chosen folder and, when it fails, looks one level down for a single folder to suggest
 * instead. Both public judgements go through judged, each with its own test for the inner folders,
 * so a suggestion meets the same standard as the folder it replaces. The heading and hint are then
 * worded from that stored result without reading the disk again.
 */
#include "synthesis/neutrino_folder_verdict.h"

#include "base/app_language.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvel {

namespace {

// The last row is the test start: a NEUTRINO that does not run is still
// one, and its row says why it does not.
bool passesPartsOnDisk(const QList<NEUTRINOFolderCheckList::CheckItem> &items)
{
    // Of five rows the first four are judged. An empty list or a single row leaves nothing, which
    // must fail explicitly because all_of is true for an empty range.
    const auto onDisk = items.mid(0, std::max<qsizetype>(0, items.size() - 1));
    return !onDisk.isEmpty() && std::all_of(onDisk.cbegin(), onDisk.cend(), [](const auto &item) {
        return item.state == NEUTRINOFolderCheckList::CheckState::Ok;
    });
}

} // namespace

NEUTRINOFolderVerdict
NEUTRINOFolderVerdict::ofStatus(const NEUTRINOInstallationFinder::InstallationStatus &status)
{
    // Unlike the check list, this test does not ask for a model folder.
    return judged(status.path, status.isValid, &NEUTRINOInstallationFinder::isValidInstallation);
}

NEUTRINOFolderVerdict
NEUTRINOFolderVerdict::ofCheckList(const QString &folder,
                                   const QList<NEUTRINOFolderCheckList::CheckItem> &items)
{
    // The folder inside is offered only when it would pass this same list.
    return judged(folder, passesPartsOnDisk(items), [](const QString &inner) {
        // Without a test start result the last row reads Checking, but it is dropped, so inner
        // folders are judged without running anything.
        return passesPartsOnDisk(NEUTRINOFolderCheckList::items(inner, std::nullopt));
    });
}

bool NEUTRINOFolderVerdict::passesCheckList(const QString &folder)
{
    // With an empty path "bin" would be looked up as "/bin", at the root of the disk.
    return !folder.isEmpty() &&
           passesPartsOnDisk(NEUTRINOFolderCheckList::items(folder, std::nullopt));
}

std::optional<QString> NEUTRINOFolderVerdict::soleInstallationInside(const QString &folder)
{
    return soleInside(folder, &NEUTRINOInstallationFinder::isValidInstallation);
}

std::optional<QString>
NEUTRINOFolderVerdict::soleInside(const QString &folder,
                                  const std::function<bool(const QString &)> &passes)
{
    // QDir takes an empty path as the working directory, whose folders would then be searched.
    if (folder.isEmpty())
        return std::nullopt;
    std::optional<QString> sole;
    const QDir dir(folder);
    for (const QString &child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString inner = dir.filePath(child);
        if (!passes(inner))
            continue;
        // A second match ends the search, so the remaining folders go untested.
        if (sole)
            return std::nullopt; // two of them: which one is the user's to say
        sole = inner;
    }
    return sole;
}

NEUTRINOFolderVerdict
NEUTRINOFolderVerdict::judged(const QString &folder, bool passes,
                              const std::function<bool(const QString &)> &innerPasses)
{
    NEUTRINOFolderVerdict verdict;
    verdict.m_found = passes;
    if (!passes)
        verdict.m_suggested = soleInside(folder, innerPasses);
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
