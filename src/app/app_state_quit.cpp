// The end of a session as the application state sees it: what a quit the
// user asked for asks first (unsung pitch and timing edits, then the last
// snapshot), what a quit where nobody can be asked does without asking, and
// the quit hook.
#include "app/app_state.h"

#include "app/autosave/auto_save_manager.h"
#include "base/app_language.h"
#include "base/text_format.h"
#include "editor/piano_roll_view_model.h"
#include "editor/unsung_edits_question.h"
#include "editor/user_prompts.h"

#include <QDebug>
#include <QScopeGuard>

namespace orvel {

void AppState::stopSongReadForQuit()
{
    if (m_songRead && cancelSongRead)
        cancelSongRead();
}

void AppState::applicationWillTerminate()
{
    // A save under way is written, and its outcome told, before the quit
    // judges what is unsaved.
    m_songSaver->finish();
    stopSongReadForQuit();
    dropUnsungEditsUnasked();
    if (m_env.traceStep)
        m_env.traceStep("quit: stale live mixes");
    purgeStaleLiveMixes();
    if (!m_pianoRollVM->isDirty()) {
        if (m_env.traceStep)
            m_env.traceStep("quit: autosave clean-up");
        m_autoSave->cleanUpOnQuit(m_recoverableSnapshots);
        return;
    }
    // The timer's last snapshot may be minutes old, or the timer off: the
    // edits since then would otherwise be lost with the process.
    if (m_env.traceStep)
        m_env.traceStep("quit: last snapshot");
    writeQuitSnapshot();
}

void AppState::dropUnsungEditsUnasked()
{
    const PianoRollViewModel::UnsungEdits unsung = m_pianoRollVM->unsungEdits();
    if (m_unsungEditsGivenUp || !unsung.any())
        return;
    m_unsungEditsGivenUp = true;
    qWarning().noquote() << QStringLiteral("[AppState] ⚠ 終了します。") +
                                UnsungEditsQuestion::droppedLogLine(unsung);
}

std::optional<QString> AppState::tryQuitSnapshot()
{
    if (!m_pianoRollVM->isDirty() || m_quitSnapshotSettled)
        return std::nullopt;
    if (m_autoSave->writeSnapshot(m_pianoRollVM->document(), false)) {
        m_quitSnapshotSettled = true;
        return std::nullopt;
    }
    const QString failure = m_autoSave->lastSaveError().value_or(QString());
    qWarning().noquote()
        << QStringLiteral(
               "[AppState] ⚠ 終了前の自動保存ができませんでした。未保存の変更は残りません: %1")
               .arg(failure);
    return failure;
}

std::optional<QString> AppState::writeQuitSnapshot()
{
    // Nobody can be asked: the quit goes on without the unsung edits and,
    // when it fails, the snapshot, and its later steps do not try again.
    stopSongReadForQuit();
    dropUnsungEditsUnasked();
    const std::optional<QString> failure = tryQuitSnapshot();
    if (failure)
        m_quitSnapshotSettled = true;
    return failure;
}

bool AppState::prepareQuit(UserPrompts &prompts)
{
    if (m_quitQuestion) {
        // This call runs inside the open question's event loop, so it cannot
        // wait for the answer; the answer ends or keeps the program.
        m_quitQuestion->bringOpenPromptToFront();
        return false;
    }
    // The save under way decides whether anything is left unsaved.
    m_songSaver->finish();
    stopSongReadForQuit();
    m_quitQuestion = &prompts;
    const auto questionClosed = qScopeGuard([this] { m_quitQuestion = nullptr; });
    bool quits = confirmQuitOverUnsungEdits(prompts);
    if (quits) {
        const std::optional<QString> failure = tryQuitSnapshot();
        quits = !failure || confirmQuitWithoutSnapshot(prompts, *failure);
    }
    // Staying: the next quit asks about the edits again, even when a
    // signal's quit gave them up while a question was open.
    if (!quits)
        m_unsungEditsGivenUp = false;
    return quits;
}

void AppState::quitCalledOff()
{
    m_unsungEditsGivenUp = false;
    // A snapshot written for the quit is found again unchanged and not
    // written twice; one given up is tried, and asked about, again.
    m_quitSnapshotSettled = false;
}

bool AppState::confirmQuitOverUnsungEdits(UserPrompts &prompts)
{
    const PianoRollViewModel::UnsungEdits unsung = m_pianoRollVM->unsungEdits();
    if (m_unsungEditsGivenUp || !unsung.any())
        return true;
    switch (UnsungEditsQuestion::ask(prompts, *m_pianoRollVM, unsung,
                                     UnsungEditsQuestion::Road::quit)) {
    case UnsungEditsQuestion::Answer::singEdits:
        // The quit is not taken: the user quits again once they are sung.
        if (editorCommands && editorCommands->singEdits)
            editorCommands->singEdits();
        else
            performEditorCommand(true, [](const EditorCommands &editor) {
                if (editor.singEdits)
                    editor.singEdits();
            });
        return false;
    case UnsungEditsQuestion::Answer::goOn:
        m_unsungEditsGivenUp = true;
        qInfo().noquote() << QStringLiteral("[AppState] 終了します。") +
                                 UnsungEditsQuestion::droppedLogLine(unsung);
        return true;
    case UnsungEditsQuestion::Answer::cancel:
        break;
    }
    return false;
}

bool AppState::confirmQuitWithoutSnapshot(UserPrompts &prompts, const QString &failure)
{
    const AppLanguage &language = AppLanguage::shared();
    const QString informative = UnsungEditsQuestion::saveQuestionText(
        language.localizedFormat(
            QStringLiteral("%@。保存せずに終了すると、最後に保存してからの変更は失われます。"),
            {FormatArg(failure)}),
        m_unsungEditsGivenUp && m_pianoRollVM->unsungEdits().any());
    const UserPrompts::ThreeWayAnswer answer = prompts.askThreeWay(
        {language.localized(QStringLiteral("未保存の変更を自動保存できませんでした")), informative,
         language.localized(QStringLiteral("保存して終了")),
         language.localized(QStringLiteral("保存せずに終了")),
         language.localized(QStringLiteral("キャンセル"))});
    switch (answer) {
    case UserPrompts::ThreeWayAnswer::first:
        if (!editorCommands) {
            performEditorCommand(true, [](const EditorCommands &editor) { editor.save(); });
            return false;
        }
        // A save that failed or whose panel was cancelled keeps the program
        // open, with the editor's own word on it.
        editorCommands->save();
        m_songSaver->finish();
        return !m_pianoRollVM->isDirty();
    case UserPrompts::ThreeWayAnswer::second:
        // The user gave the snapshot up: the windows closing next ask nothing,
        // and the next start offers none of this run's snapshots of the song.
        m_quitSnapshotSettled = true;
        giveUpUnsavedChanges();
        m_autoSave->settleGivenUp();
        return true;
    case UserPrompts::ThreeWayAnswer::cancel:
        // Staying: the next quit tries the snapshot again, even when a
        // signal's quit gave it up while the question was open.
        m_quitSnapshotSettled = false;
        break;
    }
    return false;
}

} // namespace orvel
