/*
 * Builds the rows of a NEUTRINO folder's check list from file existence tests and the result of a
 * test start made elsewhere. No program is started here and nothing is kept between calls, so a
 * caller asks again once the test start has answered.
 */
#include "synthesis/neutrino_folder_check_list.h"

#include <QFileInfo>

namespace orvel {
namespace {

// Presence only: a folder, or a file without execute permission, counts.
bool anyExists(const QString &folder, std::initializer_list<const char *> relatives)
{
    for (const char *relative : relatives) {
        // One hit is enough, so a program counts under either of its two spellings.
        if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(relative)))
            return true;
    }
    return false;
}

} // namespace

QString NEUTRINOFolderCheckList::testStartNote()
{
    return QStringLiteral("ファイルが揃っていても、部品（ライブラリ）が欠けていると NEUTRINO "
                          "は動きません。ここでは NEUTRINO "
                          "を一瞬だけ実際に起動して確かめます（合成はしません）。");
}

QString NEUTRINOFolderCheckList::brokenMessage()
{
    // NEUTRINOInstallationFinder::health writes out this same text, so a change belongs in both
    // places.
    return QStringLiteral("NEUTRINO "
                          "は見つかりましたが、実行できませんでした。インストールが不完全な可能性"
                          "があります。配布元から再取得して入れ直すと解決することがあります。");
}

QList<NEUTRINOFolderCheckList::CheckItem> NEUTRINOFolderCheckList::items(
    const QString &folder,
    const std::optional<NEUTRINOInstallationFinder::ExecutableCheck> &testStart)
{
    auto state = [](bool ok) { return ok ? CheckState::Ok : CheckState::Missing; };
    // No answer yet stays Checking; an answer of Missing or Broken both become Missing.
    CheckState started = CheckState::Checking;
    if (testStart)
        started = state(testStart->kind == NEUTRINOInstallationFinder::ExecutableCheck::Kind::Ok);
    // The test start must stay last: NEUTRINOFolderVerdict drops the final row by position.
    return {
        {QStringLiteral("bin フォルダ"), state(anyExists(folder, {"bin"})), true, {}},
        {QStringLiteral("model フォルダ"), state(anyExists(folder, {"model"})), true, {}},
        {QStringLiteral("合成エンジン (neutrino)"),
         state(anyExists(folder, {"bin/neutrino", "bin/NEUTRINO"})), true, {}},
        {QStringLiteral("楽譜の変換 (musicXMLtoLabel)"),
         state(anyExists(folder, {"bin/musicXMLtoLabel", "bin/MusicXMLtoLabel"})), true, {}},
        {QStringLiteral("NEUTRINO を試しに起動できる"), started, true, testStartNote()},
    };
}

} // namespace orvel
