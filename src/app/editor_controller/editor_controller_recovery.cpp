// The editor's side of recovery and snapshots: the recovery banner's texts
// and buttons with their confirmations, and the named manual snapshot (the
// restores themselves read off the window's thread, in
// editor_controller_reads.cpp).
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "editor/piano_roll_view_model.h"
#include "editor/unsung_edits_question.h"

#include <QFileInfo>

#include <algorithm>

namespace orvel {

// Turns an auto-saved snapshot into the banner's wording and the banner's buttons into state
// changes. The text builders change no state; the button handlers work through m_state and two
// pending slots, one holding the snapshot that waits for a restore answer and one for a discard
// answer. A restore runs from restoreFromBanner either straight into restoreRecovery or, when the
// editor has something to lose, through the pending slot to confirmRecoveryRestore, which checks
// again. The manual snapshot prompt stands apart: saving and cancelling both clear its label and
// close it.
QString EditorController::snapshotTitle(const AutoSaveSnapshot &snapshot)
{
    return snapshot.title.isEmpty() ? text("無題") : MusicDocument::shownTitle(snapshot.title);
}

EditorController::RecoveryBannerText
EditorController::recoveryBannerText(const AutoSaveSnapshot &snapshot, qsizetype candidateCount,
                                     const QDateTime &now)
{
    const AppLanguage &language = AppLanguage::shared();
    RecoveryBannerText result;
    // Without a project path there is no file name to show, so the headline speaks of unsaved work
    // in general. With one, completeBaseName drops only the last suffix: "song.v2.xyz" shows as
    // "song.v2".
    if (!snapshot.projectPath) {
        result.headline = text("前回終了時に保存されていない作業が見つかりました");
    } else {
        result.headline = language.localizedFormat(
            QStringLiteral("「%@」に、保存されていない変更が残っています"),
            {FormatArg(QFileInfo(*snapshot.projectPath).completeBaseName())});
    }
    result.detail = language.localizedFormat(
        QStringLiteral("「%@」 — %d音符・%@"),
        {FormatArg(snapshotTitle(snapshot)), FormatArg(static_cast<long long>(snapshot.noteCount)),
         FormatArg(autoSaveDateText(snapshot, now))});
    // The count includes the snapshot already named, so 3 candidates add "他 2 件" and a single one
    // adds nothing.
    if (candidateCount >= 2)
        result.detail += language.localizedFormat(QStringLiteral("（他 %d 件）"),
                                                  {FormatArg(static_cast<long long>(candidateCount - 1))});
    return result;
}

QString EditorController::recoveryUnreadableNote(const QList<UnreadableRecovery> &unreadable,
                                                 const QString &firstFolder)
{
    QList<UnreadableRecovery> ordered = unreadable;
    // The given folder's songs come first and the rest keep their order; when no folder matches,
    // the list stays as it was.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [&](const UnreadableRecovery &u) { return u.folderPath == firstFolder; });
    QStringList lines;
    for (const UnreadableRecovery &lost : ordered)
        lines.append(localizedFormat(
            QStringLiteral("「%@」の最新の自動保存を読めませんでした"),
            lost.songName.isEmpty() ? text("無題") : MusicDocument::shownTitle(lost.songName)));
    return lines.join(QLatin1Char('\n'));
}

QString EditorController::recoveryRestoreMessage(const AutoSaveSnapshot &snapshot)
{
    return AppLanguage::shared().localizedFormat(
        QStringLiteral("現在の編集内容は失われます。「%@」（%d音符）を復元します。"),
        {FormatArg(snapshotTitle(snapshot)), FormatArg(static_cast<long long>(snapshot.noteCount))});
}

QString EditorController::recoveryDiscardMessage(const AutoSaveSnapshot &snapshot,
                                                 qsizetype candidateCount)
{
    return AppLanguage::shared().localizedFormat(
        QStringLiteral("「%@」（%d音符）ほか、復元候補 %d 件の自動保存があります。「すべて破棄」は"
                       "それらをまとめて削除します（取り消せません）。"),
        {FormatArg(snapshotTitle(snapshot)), FormatArg(static_cast<long long>(snapshot.noteCount)),
         FormatArg(static_cast<long long>(candidateCount))});
}

QString EditorController::recoveryDiscardAllTitle(qsizetype candidateCount)
{
    return AppLanguage::shared().localizedFormat(QStringLiteral("すべて破棄（%d件）"),
                                                 {FormatArg(static_cast<long long>(candidateCount))});
}

void EditorController::restoreFromBanner(const AutoSaveSnapshot &snapshot)
{
    // The first check spares the user a question whose answer could not be used. The second is
    // needed because the state may have changed while the question was open.
    if (!songSwapAllowed() || !confirmLosingUnsungEdits(UnsungEditsQuestion::Road::restore) ||
        !songSwapAllowed())
        return;
    const PianoRollViewModel &vm = m_state.pianoRollVM();
    // An empty song with unsaved changes still gets the confirmation; only an editor both empty
    // and unchanged is replaced at once.
    if (vm.document().noteCount() == 0 && !vm.isDirty()) {
        restoreRecovery(snapshot);
        return;
    }
    setRecoveryRestoreSnap(snapshot);
}

void EditorController::askDiscardFromBanner(const AutoSaveSnapshot &snapshot)
{
    setRecoveryDiscardSnap(snapshot);
}

void EditorController::dismissRecoveryBanner()
{
    m_state.setRecoveryDismissed(true);
}

void EditorController::confirmRecoveryRestore(const AutoSaveSnapshot &snapshot)
{
    // Time has passed since the banner's button was pressed, so the swap is checked again. The
    // pending snapshot is cleared even when the restore is not allowed.
    if (songSwapAllowed())
        restoreRecovery(snapshot);
    setRecoveryRestoreSnap(std::nullopt);
}

void EditorController::discardAllRecoveryCandidates()
{
    m_state.discardAllRecoverySnapshots();
    setRecoveryDiscardSnap(std::nullopt);
}

void EditorController::discardRecoveryCandidate(const AutoSaveSnapshot &snapshot)
{
    m_state.discardRecoverySnapshot(snapshot);
    setRecoveryDiscardSnap(std::nullopt);
}

void EditorController::saveSnapshotFromPrompt()
{
    const QString label = m_snapshotLabel;
    // An empty label is handed on as no label at all, not as an empty text.
    const std::optional<QString> stored = label.isEmpty() ? std::nullopt : std::optional(label);
    AutoSaveManager &autoSave = m_state.autoSave();
    const std::optional<AutoSaveSnapshot> written =
        autoSave.writeSnapshot(m_state.pianoRollVM().document(), true, stored);
    setSnapshotLabel({});
    setShowSnapshotPrompt(false);
    // The prompt is already closed and its label cleared here, so after a failure the user types
    // the name anew.
    if (!written)
        showError(AppLanguage::shared().localizedFormat(
            QStringLiteral("スナップショットを保存できませんでした: %@"),
            {FormatArg(autoSave.lastSaveError().value_or(QString()))}));
}

void EditorController::cancelSnapshotPrompt()
{
    setSnapshotLabel({});
    setShowSnapshotPrompt(false);
}

} // namespace orvel
