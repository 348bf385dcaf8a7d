// The mixdown of a MusicXML file the user chooses, without opening it: the
// file's song goes down the same road as a mixdown of the open song, and
// the editor's song, its history and its results stay as they are.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "editor/synthesis_results/mixdown_output_names.h"
#include "editor/piano_roll_view_model.h"
#include "import/zip_import.h"

#include <QFileInfo>
#include <QPointer>

namespace orvel {
// Works on a local copy of the song from start to end: the file is read into it, gaps in its
// voices are filled, the checks run over it, and only then does it go to runSynthesis. Each
// refusal returns before that call, so a stopped attempt starts no run.
void EditorController::mixdownFromMusicXMLFile()
{
    // Asked before the panel opens, so that nobody picks a file for a mixdown that is refused
    // anyway.
    if (const std::optional<QString> reason =
            m_state.mixdownUnavailableReason(MixdownKind::fromFile)) {
        reportMixdownRefusal(*reason);
        return;
    }
    UserPrompts::FilePanel panel;
    panel.message = text("ミックスダウンする MusicXML ファイルを選択");
    panel.prompt = text("ミックスダウン");
    panel.nameFilters = UserPrompts::musicXMLReadFilters();
    const std::optional<QString> chosen = m_prompts.chooseFileToOpen(panel);
    if (!chosen)
        return;
    const QFileInfo file(*chosen);
    const QString extension = ZipImport::lowerCaseExtension(file.fileName());
    // The extension is compared in lower case: "Song.MXL" goes on, while "song.mid" stops here
    // before the file is read.
    if (extension != QStringLiteral("musicxml") && extension != QStringLiteral("xml") &&
        extension != QStringLiteral("mxl")) {
        reportSynthesisProblem(
            localizedFormat(QStringLiteral("MusicXML を読み込めませんでした: %@"), file.fileName()));
        return;
    }
    ScoreImportResult imported = ZipImport::importScore(file.absoluteFilePath());
    if (!imported.ok()) {
        reportSynthesisProblem(localizedFormat(QStringLiteral("MusicXML を読み込めませんでした: %@"),
                                               imported.error->localizedDescription()));
        return;
    }

    // The document is moved out, so `imported` must not be read for it below. The file's name
    // replaces whatever title the score carries.
    MusicDocument song = std::move(*imported.document);
    song.title = ZipImport::baseName(file.fileName());
    const QString configured = m_state.config().selectedCharacterName;
    // With no configured voice, the open song's current track lends its own. It fills only tracks
    // that have notes and no voice; a voice named in the file stays.
    const QString defaultVoice =
        configured.isEmpty() ? m_state.pianoRollVM().currentTrack().characterName : configured;
    if (!defaultVoice.isEmpty()) {
        for (MusicTrack &track : song.tracks)
            if (!track.notes.isEmpty() && track.characterName.isEmpty())
                track.characterName = defaultVoice;
    }

    // These are positions in song.tracks, used by the checks, the names and the run alike: the
    // tracks must keep their order from here on.
    const QList<qsizetype> tracks = song.synthesisTrackIndices(false, 0);
    if (tracks.isEmpty()) {
        reportSynthesisProblem(text("このファイルには音符がありません"));
        return;
    }
    // Choosing a file takes time, and a run may have begun since the first check.
    if (m_state.isSynthesizing()) {
        reportSynthesisProblem(text("現在合成中です。完了をお待ちください。"));
        return;
    }
    // Comes after the default voice is filled in, so the check sees the voices that will sing.
    if (!checkNEUTRINOFolder() || !checkVoiceModels(song, tracks))
        return;
    const QList<SynthesisGate::Problem> problems = SynthesisGate::check(song, tracks);
    if (!problems.isEmpty()) {
        // The notes are not in the editor: the stop cannot lead to them.
        if (presentSynthesisStop) {
            presentSynthesisStop(problems, false, synthesisLogSink());
        } else {
            reportSynthesisProblem(SynthesisGate::summary(problems));
        }
        return;
    }

    QStringList notices{localizedFormat(QStringLiteral("→ ファイルから: %@"), file.absoluteFilePath())};
    if (song.allNoteTracksMuted())
        notices.append(
            text("⚠ 全部のトラックが消音です。歌わせるトラックの消音を外してください。"));
    const MixdownOutputNames names = mixdownOutputNames(song, MixdownKind::fromFile, tracks, 0, 0);
    // The kind goes along because the end of a multi-track run reads it: for fromFile it loads no
    // curve, timing or track voices into the editor.
    runSynthesis(song, MixdownKind::fromFile, tracks, notices, names.label, names.folderSuffix);
}

} // namespace orvel
