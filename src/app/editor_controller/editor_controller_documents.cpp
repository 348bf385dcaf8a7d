// New, open and save of the song: the refusal while a synthesis runs or a
// song is read, the questions about unsung edits and unsaved changes, the
// landing of an opened file, and the song file written atomically.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/file_name_fit.h"
#include "base/localized_text.h"
#include "base/unicode_text.h"
#include "editor/piano_roll_view_model.h"
#include "editor/unsung_edits_question.h"
#include "model/song_file.h"

#include <QDebug>
#include <QFileInfo>

namespace orvel {
namespace {

// A save panel proposes one file name: a "/" of the title would make it a
// path, a long title one the file system refuses, and an empty or cut-away
// title or one starting with a dot a name that is only ".rkproj" or hidden.
QString proposedSongFileName(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return FileNameFit::name(name, QStringLiteral("rkproj"), text("無題"));
}

UserPrompts::FilePanel songSavePanel(const QString &title)
{
    UserPrompts::FilePanel panel;
    panel.message = text("曲を保存");
    panel.prompt = text("保存");
    panel.nameFilters = UserPrompts::songFilters();
    panel.proposedName = proposedSongFileName(title);
    panel.defaultSuffix = QStringLiteral("rkproj");
    return panel;
}

} // namespace

bool EditorController::songSwapAllowed()
{
    if (m_state.songRead()) {
        runLater([this] { showSongReadBusyAlert(); });
        return false;
    }
    if (!m_state.isSynthesizing())
        return true;
    runLater([this] {
        showSynthesisBusyAlert(text(
            "合成中は、曲を開く・新しい曲を作る・保存した版へ戻すことはできません。完了をお待ちい"
            "ただくか、メニュー「ミックスダウン」→「合成を中止」で止めてから、もう一度お試しくだ"
            "さい。"));
    });
    return false;
}

bool EditorController::confirmLosingUnsungEdits(UnsungEditsQuestion::Road road, bool *givenUp)
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    const PianoRollViewModel::UnsungEdits unsung = vm.unsungEdits();
    if (givenUp)
        *givenUp = unsung.any();
    if (!unsung.any())
        return true;
    // The AI channel's open was refused or allowed before it came here: the
    // window never asks for it.
    if (m_state.aiOpenReplacesEdits) {
        if (*m_state.aiOpenReplacesEdits)
            qInfo().noquote() << QStringLiteral("[EditorController] ") +
                                     UnsungEditsQuestion::droppedLogLine(unsung) +
                                     QStringLiteral("（AI の document.open、replaceEdits: true）");
        return *m_state.aiOpenReplacesEdits;
    }
    switch (UnsungEditsQuestion::ask(m_prompts, vm, unsung, road)) {
    case UnsungEditsQuestion::Answer::singEdits:
        startRevocode();
        return false;
    case UnsungEditsQuestion::Answer::goOn:
        qInfo().noquote() << QStringLiteral("[EditorController] ") +
                                 UnsungEditsQuestion::droppedLogLine(unsung);
        return true;
    case UnsungEditsQuestion::Answer::cancel:
        break;
    }
    return false;
}

bool EditorController::confirmDiscardingChanges(const QString &informativeText, bool *withoutSaving)
{
    // A save under way decides whether anything is unsaved, and the song
    // about to be read may be the very file it writes.
    m_state.songSaver().finish();
    bool givenUp = false;
    if (!confirmLosingUnsungEdits(UnsungEditsQuestion::Road::open, &givenUp))
        return false;
    if (!m_state.pianoRollVM().isDirty())
        return true;
    if (!askToSaveFirst(UnsungEditsQuestion::saveQuestionText(informativeText, givenUp),
                        text("保存して開く"), text("保存せず開く")))
        return false;
    // Still unsaved: "Open Without Saving".
    if (withoutSaving)
        *withoutSaving = m_state.pianoRollVM().isDirty();
    return true;
}

bool EditorController::askToSaveFirst(const QString &informativeText, const QString &saveTitle,
                                      const QString &dontSaveTitle)
{
    switch (m_prompts.askThreeWay({text("未保存の変更があります"), informativeText, saveTitle,
                                   dontSaveTitle, text("キャンセル")})) {
    case UserPrompts::ThreeWayAnswer::first:
        return saveProject();
    case UserPrompts::ThreeWayAnswer::second:
        return true;
    case UserPrompts::ThreeWayAnswer::cancel:
        break;
    }
    return false;
}

void EditorController::newProject()
{
    if (!songSwapAllowed())
        return;
    PianoRollViewModel &vm = m_state.pianoRollVM();
    bool givenUp = false;
    if (!confirmLosingUnsungEdits(UnsungEditsQuestion::Road::newSong, &givenUp))
        return;
    if (vm.isDirty() &&
        !askToSaveFirst(UnsungEditsQuestion::saveQuestionText(
                            text("新規作成すると現在の編集内容は失われます。"), givenUp),
                        text("保存して新規作成"), text("保存せず新規作成")))
        return;
    m_state.giveUpUnsavedChanges(); // nothing once saved
    if (!songSwapAllowed())
        return;

    m_state.stopPreviewAndRecording();
    MusicDocument fresh;
    fresh.madeAsNewProject = true;
    vm.setDocument(std::move(fresh));
    vm.resetUndoHistory();
    vm.setFilePath(std::nullopt);
    vm.setIsDirty(false);
    vm.setSelectedNoteIDs({});
    vm.setPlayheadTick(0);
    vm.setOriginalPitchCurve(std::nullopt);
    vm.setEditedPitchCurve(std::nullopt);
    vm.setPhonemes(std::nullopt);
    vm.setF0FilePath(std::nullopt);
    vm.clearLoop();
    m_state.setProjectFilePath(std::nullopt);
    forgetLastTake();
    setShowQuickSynth(false);
    m_state.setShowHome(false);
}

void EditorController::showOpenPanel()
{
    if (!songSwapAllowed())
        return;
    UserPrompts::FilePanel panel;
    panel.message = text("曲か楽譜のファイルを選択");
    panel.prompt = text("開く");
    panel.nameFilters = UserPrompts::songAndScoreFilters();
    if (const std::optional<QString> path = m_prompts.chooseFileToOpen(panel))
        open(QUrl::fromLocalFile(*path));
}

void EditorController::showImportPanel()
{
    if (!songSwapAllowed())
        return;
    UserPrompts::FilePanel panel;
    panel.message = text("プロジェクト / スコアを選択（VOCALOID・SynthV・CeVIO・Piapro "
                         "Studio・OpenUtau・UTAU / MusicXML / MIDI）");
    panel.prompt = text("開く");
    panel.nameFilters = UserPrompts::songAndScoreFilters();
    if (const std::optional<QString> path = m_prompts.chooseFileToOpen(panel))
        open(QUrl::fromLocalFile(*path));
}

QString EditorController::cleanedTitle(const QString &title, const QString &fileName)
{
    // What a song file cannot carry would be gone when the song is opened again.
    QString cleaned = UnicodeText::withoutNonXMLScalars(title);
    for (QChar &c : cleaned) {
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u':':
        case u'\n':
        case u'\r':
        case u'\t':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    cleaned = UnicodeText::trimmedOfWhitespace(cleaned);
    if (cleaned.isEmpty())
        return UnicodeText::withoutNonXMLScalars(QFileInfo(fileName).completeBaseName());
    return cleaned;
}

void EditorController::clearSynthesisResults()
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    vm.setWaveform({});
    vm.setOriginalPitchCurve(std::nullopt);
    vm.setEditedPitchCurve(std::nullopt);
    vm.setPhonemes(std::nullopt);
    vm.setF0FilePath(std::nullopt);
    vm.setF0Calibrated(false);
}

void EditorController::forgetLastTake()
{
    // What the take bar plays and exports belongs to the song that is open;
    // the take history keeps the takes of other songs, to be chosen there
    // on purpose.
    m_state.wavPlayer().unload();
    m_state.setLastSynthesizedWAV(std::nullopt);
    m_state.setLeftOutTracksNotice(std::nullopt);
    m_state.clearTrackVoices();
    m_state.pianoRollVM().setWaveform({});
}

void EditorController::landSong(MusicDocument document, const QString &path)
{
    PianoRollViewModel &vm = m_state.pianoRollVM();
    m_state.stopPreviewAndRecording();
    vm.setDocument(std::move(document));
    vm.resetUndoHistory();
    forgetLastTake();
    clearSynthesisResults();
    vm.setFilePath(path);
    vm.setIsDirty(false);
    vm.setSelectedNoteIDs({});
    vm.setPlayheadTick(0);
    vm.setArrangeScrollX(0.0);
    vm.clearLoop();
}

// --- Saving ----------------------------------------------------------------------------

void EditorController::beginSongSave(const QString &path, SongSaveLanded landed)
{
    // The song is a value: the copy is what gets written, whatever is edited
    // while its JSON is built and written off the window's thread.
    PianoRollViewModel &vm = m_state.pianoRollVM();
    auto changed = std::make_shared<bool>(false);
    const QMetaObject::Connection watch = connect(
        &vm, &PianoRollViewModel::propertyChanged, this, [changed](PianoRollViewModel::Property p) {
            if (p == PianoRollViewModel::Property::document)
                *changed = true;
        });
    const int64_t swapSeq = vm.documentSwapSeq();
    m_state.songSaver().start(vm.document(), path,
                              [this, watch, changed, swapSeq,
                               landed = std::move(landed)](const SongSaver::Outcome &outcome) {
                                  disconnect(watch);
                                  PianoRollViewModel &model = m_state.pianoRollVM();
                                  // Another song in the editor by now: the file is not its.
                                  const bool sameSong = model.documentSwapSeq() == swapSeq;
                                  // An edit made while the file was written is not in it.
                                  if (!outcome.error && sameSong && !*changed)
                                      model.setIsDirty(false);
                                  landed(outcome, sameSong);
                              });
}

bool EditorController::writeSong(const QString &path, QString *error)
{
    bool written = false;
    beginSongSave(path, [&](const SongSaver::Outcome &outcome, bool) {
        written = !outcome.error;
        if (outcome.error)
            *error = outcome.error->description();
    });
    // What asked for this save goes on once the file is written.
    m_state.songSaver().finish();
    return written;
}

bool EditorController::saveProject()
{
    m_state.songSaver().finish();
    std::optional<QString> path = m_state.projectFilePath();
    const bool chosenNow = !path;
    if (chosenNow) {
        UserPrompts::FilePanel panel = songSavePanel(m_state.pianoRollVM().document().title);
        panel.prompt.clear();
        path = m_prompts.chooseFileToSave(panel);
        if (!path)
            return false;
    }
    QString error;
    if (!writeSong(*path, &error)) {
        showSynthesisError(localizedFormat(QStringLiteral("保存に失敗: %@"), error));
        return false;
    }
    // Adopting the path first would move the unsaved song's snapshots
    // away and point the song at a file that a failed write never made.
    if (chosenNow)
        m_state.projectSaved(*path);
    return true;
}

void EditorController::save()
{
    // A second save waits for the first, which may give the song its file.
    m_state.songSaver().finish();
    if (const std::optional<QString> &path = m_state.projectFilePath())
        writeProject(*path, false);
    else
        saveProjectAs();
}

void EditorController::saveProjectAs()
{
    m_state.songSaver().finish();
    const std::optional<QString> chosen =
        m_prompts.chooseFileToSave(songSavePanel(m_state.pianoRollVM().document().title));
    if (!chosen)
        return;
    writeProject(*chosen, true);
}

void EditorController::writeProject(const QString &path, bool adoptPath)
{
    beginSongSave(path, [this, adoptPath](const SongSaver::Outcome &outcome, bool sameSong) {
        if (outcome.error) {
            showError(localizedFormat(QStringLiteral("保存に失敗しました: %@"),
                                      outcome.error->description()));
            return;
        }
        if (adoptPath && sameSong)
            m_state.projectSaved(outcome.path);
    });
}

} // namespace orvel
